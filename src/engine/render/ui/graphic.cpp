/*
 * Hit-tests a graphic against its node's rectangle and adds that rectangle when it is missing; the
 * RectTransform is looked up on the node at each call.
 */
#include "engine/render/ui/graphic.h"

#include "engine/core/node.h"
#include "engine/render/ui/rect_transform.h"

namespace zz {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(node()); }

void Graphic::Awake() {
  if (!rectTransform()) node()->AddComponent<RectTransform>();
}

bool Graphic::Raycast(Vec2 screenPoint) const {
  if (!raycastTarget || !isActiveAndEnabled()) return false;
  const RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace zz
