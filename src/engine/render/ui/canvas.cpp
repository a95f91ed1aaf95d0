/*
 * Fits a UI root to the screen and lists its graphics. ScaleFactor gives pixels per canvas unit,
 * and Refresh writes the resulting size, position and scale to the node, then remembers the inputs
 * it used. Update goes through RefreshIfNeeded, which fits again when one of those inputs differs.
 * Enabling and disabling add the canvas to UISystem and remove it.
 */
#include "engine/render/ui/canvas.h"

#include "engine/core/node.h"
#include "engine/input/screen.h"
#include "engine/render/ui/graphic.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace zz {

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
  const float rw = referenceResolution.x > 0 ? referenceResolution.x : kReferenceWidth;
  const float rh = referenceResolution.y > 0 ? referenceResolution.y : kReferenceHeight;
  // At least one pixel is assumed, so a zero-sized screen gives neither a zero scale, by which
  // size() would divide, nor a logarithm of zero.
  const float sx = static_cast<float>(std::max(screenWidth, 1)) / rw;
  const float sy = static_cast<float>(std::max(screenHeight, 1)) / rh;
  switch (scaleMode) {
    case CanvasScaleMode::Expand:
      // With the default reference, a 1080 x 2400 screen has ratios 1 and 1.25: Expand takes 1,
      // Shrink 1.25.
      return std::min(sx, sy);
    case CanvasScaleMode::Shrink:
      return std::max(sx, sy);
    case CanvasScaleMode::MatchWidthOrHeight:
    default: {
      const float m = mathf::Clamp01(matchWidthOrHeight);
      // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at m = 0.5
      // give 1, where a linear blend gives 1.25.
      return std::exp2(mathf::LerpUnclamped(std::log2(sx), std::log2(sy), m));
    }
  }
}

float Canvas::scaleFactor() const { return ScaleFactor(Screen::width(), Screen::height()); }

Vec2 Canvas::size() const {
  const float s = scaleFactor();
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(node()); }

void Canvas::Awake() {
  graphics_.reserve(kReservedGraphics);
  UISystem::Get();  // pointers reach every canvas
  // Must come before Refresh, which does nothing without a RectTransform.
  if (!rectTransform()) node()->AddComponent<RectTransform>();
  Refresh();
}

Canvas::~Canvas() { UISystem::Get().RemoveCanvas(this); }

void Canvas::OnEnable() { UISystem::Get().AddCanvas(this); }

void Canvas::OnDisable() { UISystem::Get().RemoveCanvas(this); }

void Canvas::Update() { RefreshIfNeeded(); }

void Canvas::RefreshIfNeeded() {
  if (fittedScreen_ != Screen::version() || fittedReference_ != referenceResolution || fittedMode_ != scaleMode ||
      fittedMatch_ != matchWidthOrHeight)
    Refresh();
}

void Canvas::Refresh() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const float s = scaleFactor();
  rt->SetSizeDelta(size());
  // The depth is kept; only x and y move to the screen's centre.
  node()->SetLocalPosition({static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f,
                            node()->localPosition().z});
  node()->SetLocalScale({s, s, 1});
  // Reached only after a real fit, so a canvas that had no RectTransform does not count as fitted.
  fittedScreen_ = Screen::version();
  fittedScale_ = s;
  fittedReference_ = referenceResolution;
  fittedMode_ = scaleMode;
  fittedMatch_ = matchWidthOrHeight;
}

namespace {
void CollectGraphics(const Node* n, std::vector<Graphic*>& out) {
  // A node's own graphics go in before its children's, so parents precede their descendants.
  for (size_t i = 0; i < n->componentCount(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(n->component(i))) out.push_back(g);
  for (size_t i = 0; i < n->childCount(); ++i) CollectGraphics(n->child(i), out);
}
}  // namespace

const std::vector<Graphic*>& Canvas::GraphicsInDrawingOrder() {
  // The list holds raw pointers, so a change in the count of graphics must rebuild it as surely as
  // a change of tree.
  if (graphicsKnown_ && graphicsTree_ == Node::hierarchyVersion() && graphicsChanges_ == Graphic::changes())
    return graphics_;
  // Keeps the storage reserved in Awake. The returned reference is to this same vector, so a later
  // rebuild changes what earlier callers see.
  graphics_.clear();
  CollectGraphics(node(), graphics_);
  graphicsKnown_ = true;
  graphicsTree_ = Node::hierarchyVersion();
  graphicsChanges_ = Graphic::changes();
  return graphics_;
}

}  // namespace zz
