/*
 * Works out where a picture lands in its node's rectangle: DrawRect fits the sprite's shape into
 * it, and FilledRect cuts that result down by the fill amount.
 */
#include "engine/render/ui/image.h"

#include "engine/render/ui/rect_transform.h"

namespace zz {

void Image::SetFillAmount(float amount) { fillAmount_ = amount != amount ? 0.0f : mathf::Clamp01(amount); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  rt->SetSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

Rect Image::DrawRect() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  if (!preserveAspect || !sprite || type == ImageType::Sliced || sprite->width <= 0 || sprite->height <= 0 ||
      r.width <= 0 || r.height <= 0)
    return r;
  const float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
  const Vec2 pivot = rt->pivot();
  // The rectangle is wider than the sprite: 200 x 100 with a square sprite keeps height 100,
  // narrows to 100, and with pivot.x 0.5 moves x right by 50.
  if (r.width / r.height > spriteAspect) {
    const float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

Rect Image::FilledRect() const {
  Rect r = DrawRect();
  if (type != ImageType::Filled) return r;
  if (fillMethod == FillMethod::Horizontal) {
    const float w = r.width * fillAmount_;
    // Origin 1 keeps the right edge in place, so the cut comes off the left.
    if (fillOrigin == 1) r.x += r.width - w;
    r.width = w;
  } else if (fillMethod == FillMethod::Vertical) {
    const float h = r.height * fillAmount_;
    if (fillOrigin == 1) r.y += r.height - h;
    r.height = h;
  }
  // Radial fill methods reach here with the rectangle uncut.
  return r;
}

}  // namespace zz
