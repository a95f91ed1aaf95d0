/*
 * Draws one UI image or one label into the context's batch, working in canvas units that `m` takes
 * to output pixels. UiImage goes by the material's look: the gradient and the cover need no
 * picture and return early, while other looks find their texture and pass one layer, or two for
 * two colours, to ImageLayer, which crops, sweeps or slices it by the image's type. UiText fetches
 * a rasterised block of words and scales it back into the label's rectangle.
 */
#include "engine/render/draw_ui.h"

#include "engine/render/draw_geometry.h"
#include "engine/render/draw_materials.h"
#include "engine/render/draw_world.h"
#include "engine/render/material.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"

#include <algorithm>
#include <cmath>

namespace zz::draw {
namespace {

// Canvas units per picture pixel: a picture of 100 pixels per unit shows one pixel per unit.
float CanvasUnitsPerPixel(const Sprite& s) { return 100.0f / (s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100.0f); }

// Horizontal and vertical fills are handled before this is called, so they never reach the
// default.
RadialKind KindOf(FillMethod m) {
  switch (m) {
    case FillMethod::Radial90:
      return RadialKind::Radial90;
    case FillMethod::Radial180:
      return RadialKind::Radial180;
    default:
      return RadialKind::Radial360;
  }
}

// One layer of the image: the picture `texture` (null: plain colour) in the image's shape.
void ImageLayer(DrawContext& ctx, const Image& img, const Affine2& m, const Rect& rect, SDL_Texture* texture,
                Color color, SDL_BlendMode blend) {
  // Written as a negation so that a NaN alpha is dropped too.
  if (!(color.a > 0)) return;
  if (img.type == ImageType::Filled) {
    const FillMethod method = img.fillMethod;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
      const Rect f = img.FilledRect();
      if (f.width <= 0 || f.height <= 0 || rect.width <= 0 || rect.height <= 0) return;
      // The picture is cropped with the fill, not squeezed into it. v counts down from the top
      // while y grows upwards: a 400 high rectangle filled 0.4 from the bottom takes v from 0.6 to
      // 1.
      const UvRect uv{(f.xMin() - rect.xMin()) / rect.width, (rect.yMax() - f.yMax()) / rect.height,
                      (f.xMax() - rect.xMin()) / rect.width, (rect.yMax() - f.yMin()) / rect.height};
      looks::PictureShape shape;
      shape.uv = uv;
      looks::Layer(ctx, m, f, texture, shape, color, blend);
      return;
    }
    // RadialFill is given only the batch, so the texture and blend have to be set first.
    ctx.batch->SetState(texture, blend);
    geometry::RadialFill(*ctx.batch, m, rect, UvRect::Full(), KindOf(method), img.fillOrigin, img.fillClockwise,
                         img.fillAmount(), ToSdlColor(color));
    return;
  }
  looks::PictureShape shape;
  if (img.type == ImageType::Sliced && img.sprite) {
    bool repeat = false;
    if (const ImageLibrary::Image* picture = ctx.textures->ImageOf(img.sprite))
      repeat = picture->texture.wrap == TextureWrap::Repeat;
    shape = looks::SlicedShape(*img.sprite, CanvasUnitsPerPixel(*img.sprite), repeat);
  }
  looks::Layer(ctx, m, rect, texture, shape, color, blend);
}

}  // namespace

void UiImage(DrawContext& ctx, const Image& img, const Affine2& m) {
  const Rect rect = img.DrawRect();
  if (rect.width <= 0 || rect.height <= 0) return;
  const MaterialLook look = LookOf(img.material);
  switch (look) {
    case MaterialLook::Background:
      // 100 canvas units to a sprite unit: a 48-pixel tile at 48 pixels per unit is 100 wide.
      looks::Background(ctx, m, rect, *img.material, img.color, 100);
      return;
    case MaterialLook::Cover:
      looks::CoverWipe(ctx, m, rect, img.material->GetFloat("_Close"), Multiply(img.color, MaterialTint(img.material)));
      return;
    default:
      break;
  }
  SDL_Texture* texture = nullptr;
  const ImageLibrary::Image* picture = nullptr;
  if (img.sprite) {
    picture = ctx.textures->ImageOf(img.sprite);
    texture = ctx.textures->Find(picture);
    // Further down a null texture means plain colour, so going on would paint a solid rectangle.
    if (!texture) return;  // a picture that is not drawn (yet) shows nothing
  }
  if (look == MaterialLook::TwoColor) {
    // The dark layer goes first so that the light one lies over it; a picture without one gets the
    // light layer alone.
    if (picture && picture->darkLayer)
      ImageLayer(ctx, img, m, rect, ctx.textures->Find(picture->darkLayer),
                 Multiply(img.color, img.material->GetColor("_BlackColor")), SDL_BLENDMODE_BLEND);
    ImageLayer(ctx, img, m, rect, texture, Multiply(img.color, img.material->GetColor("_WhiteColor")),
               SDL_BLENDMODE_BLEND);
    return;
  }
  ImageLayer(ctx, img, m, rect, texture, Multiply(img.color, MaterialTint(img.material)), BlendOf(look));
}

void UiText(DrawContext& ctx, const Text& label, const Affine2& m) {
  if (label.text().empty() || label.fontSize <= 0) return;
  const RectTransform* rt = label.rectTransform();
  if (!rt) return;
  const Rect rect = rt->rect();
  const float lineHeight = static_cast<float>(label.fontSize);
  const float em = lineHeight * m.MeanScale();
  // Drops text under one output pixel high, and NaN or infinite sizes, before a font size is
  // chosen from it.
  if (!(em >= 1) || !std::isfinite(em)) return;
  const Vec2 a = AnchorFraction(label.alignment);
  TextStyle style;
  style.font = label.font;
  style.pixelSize = FontLibrary::BucketSize(em);
  style.align = a.x == 0 ? 0 : (a.x == 1 ? 2 : 1);
  style.lineSpacing = label.lineSpacing;
  // Undoes the rounding to a bucket size: a 72 unit label rasterised at 40 pixels is drawn at 1.8
  // units a pixel.
  const float k = lineHeight / static_cast<float>(style.pixelSize);  // canvas units per block pixel
  // Words wrap at the rectangle's width (a hair of slack keeps text measured to fit on one line).
  if (rect.width > 0) style.wrapWidth = static_cast<int>(std::ceil(std::min(rect.width / k, 8192.0f))) + 1;
  const TextBlock* block = ctx.texts->Get(label.text(), style);
  if (!block) return;
  const float w = static_cast<float>(block->width) * k, h = static_cast<float>(block->height) * k;
  // The anchor fraction shares out the free space: right-aligned text 160 wide in a 400 wide box
  // starts 240 from its left edge. Text larger than the box makes the space negative and spills
  // over.
  const Vec2 origin{rect.xMin() + a.x * (rect.width - w), rect.yMin() + a.y * (rect.height - h)};
  TextBlockQuad(ctx, *block, m, origin, k, Multiply(label.color, MaterialTint(label.material)));
}

}  // namespace zz::draw
