/*
 * Stacks a node's children by writing their anchors, size and local position. Rebuild measures the
 * stack through PreferredHeight, then walks the same children with a running top edge. Inactive
 * children and those without a RectTransform are skipped in both walks, so they leave no gap.
 */
#include "engine/render/ui/vertical_layout_group.h"

#include "engine/core/node.h"
#include "engine/render/ui/rect_transform.h"

namespace zz {
namespace {

// Children that take part: shown ones with a rectangle.
template <class F>
void ForEachShownChild(const Node* n, F&& f) {
  for (size_t i = 0; i < n->childCount(); ++i) {
    Node* c = n->child(i);
    if (!c->activeSelf()) continue;
    if (RectTransform* rt = RectTransform::Of(c)) f(rt);
  }
}

}  // namespace

void VerticalLayoutGroup::Start() { Rebuild(); }

float VerticalLayoutGroup::PreferredHeight() const {
  float total = padding.top + padding.bottom;
  int n = 0;
  ForEachShownChild(node(), [&](RectTransform* rt) {
    total += rt->rect().height;
    ++n;
  });
  if (n > 1) total += spacing * static_cast<float>(n - 1);
  return total;
}

void VerticalLayoutGroup::Rebuild() {
  const RectTransform* self = RectTransform::Of(node());
  if (!self) return;
  const Rect r = self->rect();
  const Vec2 align = AnchorFraction(childAlignment);
  const float innerLeft = r.xMin() + padding.left;
  const float innerWidth = r.width - padding.left - padding.right;
  const float available = r.height - padding.top - padding.bottom;
  const float stack = PreferredHeight() - padding.top - padding.bottom;
  // With 500 available, a stack of 300 and align.y 0.5, the top drops by 100; a stack taller than
  // the space moves it up instead.
  float top = r.yMax() - padding.top - (available - stack) * (1 - align.y);

  ForEachShownChild(node(), [&](RectTransform* rt) {
    // Read before the anchors change, since a stretched child's size depends on them.
    Vec2 size = rt->rect().size();
    if (childControlWidth) size.x = innerWidth;
    // Anchored at the group's top-left, so its rectangle no longer depends on the group's size.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetSizeDelta(size);
    const Vec2 pivot = rt->pivot();
    const float left = innerLeft + (innerWidth - size.x) * align.x;
    const Vec3 at = rt->node()->localPosition();
    // Places the pivot, not the corner: a child 100 high with pivot.y 0.5 sits 50 below top.
    rt->node()->SetLocalPosition({left + pivot.x * size.x, top - (1 - pivot.y) * size.y, at.z});
    top -= size.y + spacing;
  });
}

}  // namespace zz
