// Image: a sprite drawn in a UI rectangle, tinted by `color`; Filled images show only a part
// of the picture, `fillAmount` (0 ... 1) of it, cut horizontally, vertically or as a pie.
//
//   Image* bar = node->AddComponent<Image>();
//   bar->type = ImageType::Filled;
//   bar->fillMethod = FillMethod::Horizontal;
//   bar->SetFillAmount(0.25f);
#pragma once

#include "engine/render/rect.h"
#include "engine/render/sprite.h"
#include "engine/render/ui/graphic.h"

namespace zz {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  const Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
  // Radial360 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Keeps the sprite's shape inside the rectangle (Simple and Filled).
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0 ... 1 (NaN counts as 0).
  void SetFillAmount(float amount);

  // Sizes the rectangle to the sprite's pixel size (canvas units).
  void SetNativeSize();
  // The rectangle the picture covers, in the node's local units (rect() letterboxed to the
  // sprite's shape when preserveAspect is on).
  Rect DrawRect() const;
  // For Horizontal and Vertical fills: the filled part of DrawRect().
  Rect FilledRect() const;

 private:
  float fillAmount_ = 1;
};

}  // namespace zz
