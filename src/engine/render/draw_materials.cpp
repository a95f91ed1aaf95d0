#include "engine/render/draw_materials.h"

#include "engine/render/material.h"

#include <algorithm>
#include <cmath>

namespace zz {

MaterialLook LookOf(const Material* material) {
  if (!material) return MaterialLook::Plain;
  const std::string& s = material->shader;
  if (s == "TwoColor") return MaterialLook::TwoColor;
  if (s == "Background") return MaterialLook::Background;
  if (s == "Additive") return MaterialLook::Additive;
  if (s == "GlobalSplash" || s == "Cover") return MaterialLook::Cover;
  return MaterialLook::Plain;
}

Color MaterialTint(const Material* material) {
  return material && material->HasProperty("_Color") ? material->GetColor("_Color") : Color::White();
}

namespace looks {

PictureShape SlicedShape(const Sprite& sprite, float localPerPixel, bool repeatCentre) {
  PictureShape shape;
  if (!sprite.hasBorder() || sprite.width <= 0 || sprite.height <= 0) return shape;
  const SpriteBorder& b = sprite.border;
  const float w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
  shape.kind = PictureShape::Kind::NineSlice;
  shape.border = {b.left * localPerPixel, b.bottom * localPerPixel, b.right * localPerPixel, b.top * localPerPixel};
  shape.uvBorder = {b.left / w, b.bottom / h, b.right / w, b.top / h};
  shape.repeatCentre = repeatCentre;
  shape.centreCopy = {std::max(w - b.left - b.right, 0.0f) * localPerPixel,
                      std::max(h - b.bottom - b.top, 0.0f) * localPerPixel};
  return shape;
}

void Layer(DrawContext& ctx, const Affine2& m, const Rect& local, SDL_Texture* texture, const PictureShape& shape,
           Color color, SDL_BlendMode blend) {
  if (!(color.a > 0)) return;
  DrawBatch& batch = *ctx.batch;
  batch.SetState(texture, blend);
  const SDL_Color c = ToSdlColor(color);
  switch (shape.kind) {
    case PictureShape::Kind::Whole:
      geometry::Quad(batch, m, local, shape.uv, c);
      break;
    case PictureShape::Kind::NineSlice:
      geometry::NineSlice(batch, m, local, shape.border, shape.uvBorder, shape.repeatCentre, shape.centreCopy, c);
      break;
    case PictureShape::Kind::Repeat:
      geometry::Repeated(batch, m, local, shape.s0, shape.s1, shape.t0, shape.t1, c);
      break;
  }
}

void Background(DrawContext& ctx, const Affine2& m, const Rect& local, const Material& material, Color tint,
                float localPerSpriteUnit) {
  DrawBatch& batch = *ctx.batch;
  const Color top = Multiply(MaterialTint(&material), tint);
  const Color bottom = Multiply(material.GetColor("_BottomColor"), tint);
  batch.SetState(nullptr, SDL_BLENDMODE_BLEND);
  geometry::GradientQuad(batch, m, local, UvRect::Full(), ToSdlColor(top), ToSdlColor(bottom));

  const Texture* tile = material.GetTexture("_TileTex");
  const ImageLibrary::Image* image = ctx.textures->ImageOf(tile);
  SDL_Texture* texture = ctx.textures->Find(image);
  const float ppu = image && image->sprite.pixelsPerUnit > 0 ? image->sprite.pixelsPerUnit : 100;
  const float unitsPerPixel = localPerSpriteUnit / ppu;
  if (texture && image->width > 0 && image->height > 0 && unitsPerPixel > 0) {
    const Vec2 scale = material.GetTextureScale("_TileTex");
    const Vec2 offset = material.GetTextureOffset("_TileTex");
    const float tileW = static_cast<float>(image->width) * unitsPerPixel;
    const float tileH = static_cast<float>(image->height) * unitsPerPixel;
    const float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
    PictureShape shape;
    shape.kind = PictureShape::Kind::Repeat;
    shape.s0 = offset.x;
    shape.s1 = offset.x + local.width / tileW * sx;
    shape.t0 = offset.y;
    shape.t1 = offset.y + local.height / tileH * sy;
    Layer(ctx, m, local, texture, shape, tint, SDL_BLENDMODE_BLEND);
  }

  const float flash = mathf::Clamp01(material.GetFloat("_Flash"));
  if (flash > 0) {
    batch.SetState(nullptr, SDL_BLENDMODE_BLEND);
    geometry::Quad(batch, m, local, UvRect::Full(), ToSdlColor({1, 1, 1, flash * tint.a}));
  }
}

void CoverWipe(DrawContext& ctx, const Affine2& m, const Rect& local, float close, Color tint) {
  if (!(close > 0) || local.width <= 0 || local.height <= 0) return;
  DrawBatch& batch = *ctx.batch;
  batch.SetState(nullptr, SDL_BLENDMODE_BLEND);
  const SDL_Color c = ToSdlColor(tint);
  if (close >= 1) {
    geometry::Quad(batch, m, local, UvRect::Full(), c);
    return;
  }
  // The edge rises a quarter of the height across the width and sweeps from above the top to
  // below the bottom, so both ends of the run are exact.
  const float slant = local.height * 0.25f;
  const float k = slant / local.width;
  const float b = local.yMax() - close * (local.height + slant) - k * local.xMin();
  const Vec2 corners[4] = {{local.xMin(), local.yMin()}, {local.xMax(), local.yMin()}, {local.xMax(), local.yMax()},
                           {local.xMin(), local.yMax()}};
  Vec2 covered[geometry::kMaxPolygon];
  const int n = geometry::ClipHalfPlane(corners, 4, {k, -1}, -b, covered);
  geometry::ConvexPolygon(batch, m, covered, n, c);
}

}  // namespace looks
}  // namespace zz
