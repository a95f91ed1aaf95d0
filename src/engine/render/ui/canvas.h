// Canvas: the root of a screen-space UI. Its layout space has the reference size 1080 x 1920
// (canvas units) scaled to fit the screen. The canvas node sits at the screen's centre with the
// scale factor as its scale, so a UI node's world position is in screen pixels (origin
// bottom-left) and its local position in canvas units.
//
//   Node* root = Node::Create("HUD");
//   Canvas* canvas = root->AddComponent<Canvas>();     // adds the RectTransform it needs
//   canvas->sortingOrder = 10;
//   RectTransform* bar = RectTransform::Create("Bar", root);
//
// The canvas follows Screen: a change of screen size re-fits it in the next frame (or at once
// with Refresh()).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace zz {

class Graphic;
class RectTransform;

enum class CanvasScaleMode {
  // Blend between fitting the width (0) and the height (1), in log space.
  MatchWidthOrHeight,
  // The whole reference area fits on the screen; the canvas grows along the longer side.
  Expand,
  // The reference area covers the screen; the canvas shrinks along the shorter side.
  Shrink,
};

class Canvas final : public Component {
 public:
  ~Canvas() override;

  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  // Canvas units.
  Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
  CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
  // 0 width ... 1 height, for MatchWidthOrHeight.
  float matchWidthOrHeight = 0;
  // Higher canvases are on top: they draw later and take pointer hits first.
  int sortingOrder = 0;

  // Screen pixels per canvas unit for a screen of the given size (default: Screen's).
  float ScaleFactor(int screenWidth, int screenHeight) const;
  float scaleFactor() const;
  // The canvas's size in canvas units (the screen's size over the scale factor).
  Vec2 size() const;
  RectTransform* rectTransform() const;

  // Fits the canvas to the screen now.
  void Refresh();
  // Fits it when the screen or the settings changed since the last fit.
  void RefreshIfNeeded();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class UISystem;
  // Enough for a screen's widgets (the start screen with its store has about 450), so the first
  // press makes the list without allocating.
  static constexpr size_t kReservedGraphics = 512;
  // Every graphic of the canvas's subtree, active or not, in drawing order (a node's own, then
  // its children's, each in order), as a walk of the tree meets them. Made again only when a
  // node changed parent or a graphic was made or destroyed since: nothing else reorders a tree.
  const std::vector<Graphic*>& GraphicsInDrawingOrder();

  std::vector<Graphic*> graphics_;
  bool graphicsKnown_ = false;
  uint32_t graphicsTree_ = 0;     // Node::hierarchyVersion() when the list was made
  uint32_t graphicsChanges_ = 0;  // Graphic::changes() then
  uint32_t fittedScreen_ = UINT32_MAX;
  float fittedScale_ = 0;
  Vec2 fittedReference_{};
  CanvasScaleMode fittedMode_ = CanvasScaleMode::Expand;
  float fittedMatch_ = -1;
};

}  // namespace zz
