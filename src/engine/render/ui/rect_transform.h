// RectTransform: a UI node's rectangle, laid out in its parent's rectangle.
//
// The anchors (anchorMin, anchorMax: 0 ... 1 of the parent's rectangle) mark a reference area in
// the parent; the rectangle's size is that area's size plus `sizeDelta`; its `pivot` (0 ... 1 of
// its own rectangle) sits at the anchor reference point (the anchors blended by the pivot) plus
// `anchoredPosition`. All of these are canvas units.
//
//   RectTransform* rt = RectTransform::Create("Play", canvasNode);
//   rt->SetAnchors({0.5f, 0}, {0.5f, 0});       // bottom centre of the parent
//   rt->SetSizeDelta({400, 120});
//   rt->SetAnchoredPosition({0, 300});          // 300 above the bottom edge
//   rt->screenRect();                           // where it is on the screen, pixels
//
// The node's local position is the truth: anchoredPosition is read from it, so tweens of the
// node's position and of the anchored position agree. Changing a rectangle keeps the anchored
// positions of the RectTransforms below it (stretched children follow their parent).
// A node without a RectTransform counts as a rectangle of size zero at its origin.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"

#include <string>

namespace zz {

class RectTransform : public Component {
 public:
  RectTransform();
  ~RectTransform() override;

  // A new node under `parent` with a RectTransform (centre anchors and pivot, size zero).
  static RectTransform* Create(std::string name, Node* parent);
  // The node's RectTransform, or null.
  static RectTransform* Of(const Node* node);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 a);
  void SetAnchorMax(Vec2 a);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 p);
  void SetSizeDelta(Vec2 s);
  // Makes the rectangle this size (canvas units) whatever the anchors' spread.
  void SetSize(Vec2 size);

  // Canvas units from the anchor reference point to the pivot.
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);

  // The rectangle in the node's local units, relative to the pivot.
  Rect rect() const;
  // The rectangle in the parent's local units (the pivot placed at the node's local position).
  Rect rectInParent() const;
  // The four corners in world space (for a screen-space canvas: screen pixels), from the
  // bottom-left going clockwise.
  void GetWorldCorners(Vec3 corners[4]) const;
  // The screen box around the corners, pixels.
  Rect screenRect() const;
  // A screen point (pixels) in the node's local units; false when the node's scale is flat.
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  // True when the screen point lies inside the rectangle (edges included).
  bool ContainsScreenPoint(Vec2 screen) const;

 private:
  // Where the pivot sits in the parent for this anchoredPosition.
  Vec2 AnchorReference() const;
  Rect ParentRect() const;
  // The parent node's RectTransform, or null. Looked up again only when a node changed parent,
  // a RectTransform was made or the one found is gone: a rectangle is read many times a frame.
  const RectTransform* ParentTransform() const;
  // Rectangle changes keep the anchored positions of this node and of the ones below.
  void CaptureTree();
  void RestoreTree();
  Vec2 saved_{};

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{0, 0};

  static inline uint32_t made_ = 0;  // RectTransforms made so far
  // Bumped by every change of anchors, pivot or size delta and by every RectTransform destroyed:
  // with no node moved to another parent and none made either, every rectangle is as it was.
  static inline uint32_t shapes_ = 0;
  mutable Rect rect_{};
  mutable bool rectKnown_ = false;
  mutable uint32_t rectShapes_ = 0, rectTree_ = 0, rectMade_ = 0;
  mutable Ref<RectTransform> parent_;
  mutable bool parentKnown_ = false;
  mutable bool hasParent_ = false;
  mutable uint32_t parentTree_ = 0;  // Node::hierarchyVersion when looked up
  mutable uint32_t parentMade_ = 0;  // made_ when looked up
};

}  // namespace zz
