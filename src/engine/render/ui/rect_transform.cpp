/*
 * Works out UI rectangles from the parent's size and caches them. A read of rect() climbs from
 * parent to parent until it meets a valid cached value or a node with no RectTransform above it.
 * Counters shared by all instances, together with the node tree's version, tell when a cached
 * value is stale. The shape setters save the subtree's anchored positions, change the shape, bump
 * shapes_ and then restore the positions, and that order matters.
 */
#include "engine/render/ui/rect_transform.h"

#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

namespace zz {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 Blend(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

// A RectTransform added to a parent node makes a cached "no parent" answer wrong, so making one
// outdates all cached lookups.
RectTransform::RectTransform() { ++made_; }

RectTransform::~RectTransform() { ++shapes_; }

RectTransform* RectTransform::Create(std::string name, Node* parent) {
  Node* n = Node::Create(std::move(name), parent);
  return n->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Of(const Node* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

const RectTransform* RectTransform::ParentTransform() const {
  if (parentKnown_ && parentTree_ == Node::hierarchyVersion() && parentMade_ == made_) {
    if (!hasParent_) return nullptr;
    if (const RectTransform* p = parent_.get()) return p;
  }
  RectTransform* p = node() ? Of(node()->parent()) : nullptr;
  parent_ = p;
  hasParent_ = p != nullptr;
  // Without a node the answer is not kept, and the next call looks again.
  parentKnown_ = node() != nullptr;
  parentTree_ = Node::hierarchyVersion();
  parentMade_ = made_;
  return p;
}

Rect RectTransform::ParentRect() const {
  const RectTransform* parent = ParentTransform();
  return parent ? parent->rect() : Rect{};
}

Rect RectTransform::rect() const {
  if (rectKnown_ && rectShapes_ == shapes_ && rectTree_ == Node::hierarchyVersion() && rectMade_ == made_)
    return rect_;
  const Rect p = ParentRect();
  // A parent 800 wide, anchors 0 and 1 and sizeDelta.x -40 give 800 - 40 = 760; with equal anchors
  // the size is sizeDelta alone.
  const Vec2 size = Mul(anchorMax_ - anchorMin_, p.size()) + sizeDelta_;
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  rectKnown_ = true;
  rectShapes_ = shapes_;
  rectTree_ = Node::hierarchyVersion();
  rectMade_ = made_;
  return rect_;
}

Vec2 RectTransform::AnchorReference() const {
  const Rect p = ParentRect();
  // For a parent spanning x -400 to 400, anchors 0 and 1 with pivot.x 0.5 blend to 0.5, which
  // gives -400 + 400 = 0.
  return p.min() + Mul(Blend(anchorMin_, anchorMax_, pivot_), p.size());
}

Vec2 RectTransform::anchoredPosition() const { return node()->localPosition().xy() - AnchorReference(); }

void RectTransform::SetAnchoredPosition(Vec2 p) {
  const Vec2 ref = AnchorReference();
  const Vec3 local = node()->localPosition();
  node()->SetLocalPosition({ref.x + p.x, ref.y + p.y, local.z});
}

Rect RectTransform::rectInParent() const {
  const Rect r = rect();
  const Vec2 at = node()->localPosition().xy();
  return {r.x + at.x, r.y + at.y, r.width, r.height};
}

void RectTransform::CaptureTree() {
  // Must run before the shape changes, because the anchored position is derived from the current
  // rectangles.
  saved_ = anchoredPosition();
  for (size_t i = 0; i < node()->childCount(); ++i)
    if (RectTransform* c = Of(node()->child(i))) c->CaptureTree();
}

void RectTransform::RestoreTree() {
  // The reference point now comes from the new rectangles, so the same anchored position can give
  // a different local position.
  SetAnchoredPosition(saved_);
  for (size_t i = 0; i < node()->childCount(); ++i)
    if (RectTransform* c = Of(node()->child(i))) c->RestoreTree();
}

void RectTransform::SetAnchorMin(Vec2 a) { SetAnchors(a, anchorMax_); }

void RectTransform::SetAnchorMax(Vec2 a) { SetAnchors(anchorMin_, a); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  CaptureTree();
  anchorMin_ = min;
  anchorMax_ = max;
  ++shapes_;
  RestoreTree();
}

void RectTransform::SetPivot(Vec2 p) {
  CaptureTree();
  pivot_ = p;
  ++shapes_;
  RestoreTree();
}

void RectTransform::SetSizeDelta(Vec2 s) {
  CaptureTree();
  sizeDelta_ = s;
  ++shapes_;
  RestoreTree();
}

void RectTransform::SetSize(Vec2 size) {
  const Rect p = ParentRect();
  // The size formula of rect() solved for sizeDelta: 760 wanted in a stretched parent width of 800
  // gives -40.
  SetSizeDelta(size - Mul(anchorMax_ - anchorMin_, p.size()));
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
  const Rect r = rect();
  corners[0] = node()->TransformPoint({r.xMin(), r.yMin(), 0});
  corners[1] = node()->TransformPoint({r.xMin(), r.yMax(), 0});
  corners[2] = node()->TransformPoint({r.xMax(), r.yMax(), 0});
  corners[3] = node()->TransformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::screenRect() const {
  Vec3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  // Only the plane's two axes matter: a squashed z scale (the buttons' (1, 1, 0)) is fine.
  const Vec3 o = node()->TransformPoint({0, 0, 0});
  const Vec3 ex = node()->TransformPoint({1, 0, 0}) - o;
  const Vec3 ey = node()->TransformPoint({0, 1, 0}) - o;
  // The determinant of the node's x and y axes as seen on screen; near zero they collapse onto a
  // line and the division below has no usable answer.
  const float det = ex.x * ey.y - ey.x * ex.y;
  if (std::fabs(det) < 1e-12f) return false;
  const float dx = screen.x - o.x, dy = screen.y - o.y;
  local = {(dx * ey.y - ey.x * dy) / det, (ex.x * dy - dx * ex.y) / det};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

}  // namespace zz
