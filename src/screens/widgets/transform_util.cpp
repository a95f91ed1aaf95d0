/*
 * Moves nodes through their RectTransform when they have one and through their local position
 * otherwise, so callers need not know which kind they hold. The setters for y read the current
 * position first and write it back with the other axes unchanged.
 */
#include "screens/widgets/transform_util.h"

#include "engine/core/node.h"
#include "engine/render/ui/rect_transform.h"

namespace zz {

Vec2 TransformUtil::AnchoredPosition(const Node* node) {
  if (const RectTransform* rt = RectTransform::Of(node)) return rt->anchoredPosition();
  const Vec3 p = node->localPosition();
  return {p.x, p.y};
}

void TransformUtil::SetAnchoredPosition(Node* node, Vec2 pos) {
  if (RectTransform* rt = RectTransform::Of(node)) {
    rt->SetAnchoredPosition(pos);
    return;
  }
  // A plain node's z is read back, so it keeps its depth.
  node->SetLocalPosition({pos.x, pos.y, node->localPosition().z});
}

void TransformUtil::SetAnchorY(Node* node, float y) {
  if (!node) return;
  SetAnchoredPosition(node, {AnchoredPosition(node).x, y});
}

void TransformUtil::SetPosY(Node* node, float y) {
  if (!node) return;
  const Vec3 p = node->position();
  node->SetPosition({p.x, y, p.z});
}

}  // namespace zz
