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

namespace {

// How far "_Flash" 1 brightens a background towards white: a hit lights the screen up without
// washing out the HUD over it.
constexpr float kFlashStrength = 0.35f;

struct BackgroundParts {
  Color top, bottom;                      // the gradient, the flash folded in when `flash` is
  Color tileTint;
  const ImageLibrary::Image* tile = nullptr;
  SDL_Texture* tileTexture = nullptr;
  bool opaque = false;
};

float FlashShare(const Material& material, Color tint) {
  return kFlashStrength * mathf::Clamp01(material.GetFloat("_Flash")) * mathf::Clamp01(tint.a);
}

uint32_t Rgba(Color c) {
  const SDL_Color s = ToSdlColor(c);
  return (uint32_t{s.r} << 24) | (uint32_t{s.g} << 16) | (uint32_t{s.b} << 8) | s.a;
}

BackgroundParts PartsOf(DrawContext& ctx, const Material& material, Color tint, bool withFlash) {
  // Drawn directly, the white flash over everything is folded into the layers below it: the
  // gradient and the tiles move towards white by the flash's share (exact for white tiles, as
  // the game's are), so a flash costs no extra pass over the screen.
  const float flash = withFlash ? FlashShare(material, tint) : 0.0f;
  auto flashed = [flash](Color c) {
    return Color{c.r + (1 - c.r) * flash, c.g + (1 - c.g) * flash, c.b + (1 - c.b) * flash, c.a};
  };
  BackgroundParts p;
  p.top = flashed(Multiply(MaterialTint(&material), tint));
  p.bottom = flashed(Multiply(material.GetColor("_BottomColor"), tint));
  p.tileTint = flashed(tint);
  p.tile = ctx.textures->ImageOf(material.GetTexture("_TileTex"));
  p.tileTexture = ctx.textures->Find(p.tile);
  p.opaque = ColorByte(p.top.a) == 255 && ColorByte(p.bottom.a) == 255;
  return p;
}

void BackgroundLayers(DrawContext& ctx, const Affine2& m, const Rect& local, const Material& material,
                      const BackgroundParts& p, float localPerSpriteUnit) {
  DrawBatch& batch = *ctx.batch;
  // Filled row by row where that is faster than stretching the gradient's picture.
  batch.SetState(nullptr, SDL_BLENDMODE_BLEND);
  if (!geometry::GradientFill(batch, m, local, ToSdlColor(p.top), ToSdlColor(p.bottom))) {
    if (SDL_Texture* gradient = ctx.gradients ? ctx.gradients->Get(p.top, p.bottom) : nullptr) {
      Layer(ctx, m, local, gradient, PictureShape{}, Color::White(),
            p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    } else {
      geometry::GradientQuad(batch, m, local, UvRect::Full(), ToSdlColor(p.top), ToSdlColor(p.bottom));
    }
  }
  const ImageLibrary::Image* image = p.tile;
  const float ppu = image && image->sprite.pixelsPerUnit > 0 ? image->sprite.pixelsPerUnit : 100;
  const float unitsPerPixel = localPerSpriteUnit / ppu;
  if (!p.tileTexture || image->width <= 0 || image->height <= 0 || !(unitsPerPixel > 0)) return;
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
  Layer(ctx, m, local, p.tileTexture, shape, p.tileTint, SDL_BLENDMODE_BLEND);
}

}  // namespace

void Background(DrawContext& ctx, const Affine2& m, const Rect& local, const Material& material, Color tint,
                float localPerSpriteUnit) {
  // An upright, opaque background that stays the same (asked for again unchanged) is drawn once
  // into a texture and copied while it stays so; a moving one is a stretched copy of a wider
  // composition (BackdropCache::kMovingScale). Its flash is then a white fill over the copy
  // (moving every pixel towards white by the flash's share, as folding it in would), so a flash
  // does not draw the background anew.
  const BackgroundParts parts = PartsOf(ctx, material, tint, false);
  if (ctx.backdrops && parts.opaque && m.b == 0 && m.c == 0) {
    const Vec2 a = m.Apply(local.min()), b = m.Apply(local.max());
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))), x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y))), y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    const SDL_Color t = ToSdlColor(tint);
    BackdropKey key;
    key.placed = {x0, y0, x1 - x0, y1 - y0};
    key.rect = key.placed;
    // Only the part in view is kept (a background larger than the screen costs the screen).
    if (ctx.batch->culling()) {
      const SDL_FRect& c = ctx.batch->cullRect();
      const SDL_Rect view{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                          static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
      if (!SDL_IntersectRect(&key.placed, &view, &key.rect)) return;
    }
    key.material = &material;
    key.top = Rgba(parts.top);
    key.bottom = Rgba(parts.bottom);
    const Vec2 tileScale = material.GetTextureScale("_TileTex"), tileOffset = material.GetTextureOffset("_TileTex");
    key.tileScale[0] = tileScale.x;
    key.tileScale[1] = tileScale.y;
    key.tileOffset[0] = tileOffset.x;
    key.tileOffset[1] = tileOffset.y;
    key.tint = (uint32_t{t.r} << 24) | (uint32_t{t.g} << 16) | (uint32_t{t.b} << 8) | t.a;
    key.tile = parts.tile;
    key.tileVersion = parts.tile ? parts.tile->version : 0;
    const float rx = static_cast<float>(key.rect.x), ry = static_cast<float>(key.rect.y);
    const Affine2 upright = Affine2::Translation(rx, ry);
    // Draws the layers into the cache's texture for `into` through `toTexture`, culled to that
    // texture for the while; the texture, or null when the cache gave none. On the software
    // renderer's own surface they are drawn in the frame, over the visible part, which its copy
    // then covers.
    auto compose = [&](const BackdropKey& into, const Affine2& toTexture) -> SDL_Texture* {
      ctx.batch->Flush();
      SDL_Texture* texture = ctx.backdrops->BeginCompose(into, &key.rect);
      if (!texture) return nullptr;
      const bool culling = ctx.batch->culling();
      const SDL_FRect cull = ctx.batch->cullRect();
      const bool inFrame = ctx.backdrops->composedInFrame();
      const float fx = inFrame ? rx : 0, fy = inFrame ? ry : 0;
      ctx.batch->SetCullRect({fx, fy, static_cast<float>(key.rect.w), static_cast<float>(key.rect.h)});
      // In the frame at its own place: drawn as it is.
      const Affine2 drawn = !inFrame ? toTexture * m : &into == &key ? m : Affine2::Translation(rx, ry) * toTexture * m;
      ctx.batch->SetKeeping(inFrame);
      BackgroundLayers(ctx, drawn, local, material, parts, localPerSpriteUnit);
      ctx.batch->Flush();
      ctx.batch->SetKeeping(false);
      const bool kept = ctx.backdrops->EndCompose();
      if (culling) {
        ctx.batch->SetCullRect(cull);
      } else {
        ctx.batch->ClearCullRect();
      }
      return kept ? texture : nullptr;
    };
    SDL_Texture* composed = ctx.backdrops->Find(key);
    bool shown = false;  // composed in the frame where it shows: the frame already holds its copy
    if (!composed &&
        ctx.backdrops->Admit(key, ctx.backdrops->HasLook(key) ? BackdropCache::kMovedFramesBeforeCompose : 0)) {
      composed = compose(key, Affine2::Translation(-rx, -ry));
      shown = composed && ctx.backdrops->composedInFrame();
    }
    UvRect part = UvRect::Full();
    SDL_FRect source{};
    if (!composed) composed = ctx.backdrops->FindMoved(key, source);
    if (!composed && ctx.backdrops->HasLook(key)) {
      // Moved since it was composed: composed anew at 1 / kMovingScale over the visible part
      // widened by kMovingScale about its centre, so the next frames of the move copy from it.
      const float e = BackdropCache::kMovingScale;
      BackdropKey wide = key;
      wide.moving = true;
      auto scaled = [e](float v) { return static_cast<int>(std::lround(v / e)); };
      const float cx = rx + 0.5f * static_cast<float>(key.rect.w), cy = ry + 0.5f * static_cast<float>(key.rect.h);
      wide.rect.x = scaled(cx) - key.rect.w / 2;
      wide.rect.y = scaled(cy) - key.rect.h / 2;
      wide.placed = {scaled(static_cast<float>(key.placed.x)), scaled(static_cast<float>(key.placed.y)),
                     scaled(static_cast<float>(key.placed.w)), scaled(static_cast<float>(key.placed.h))};
      const Affine2 toTexture = Affine2::Translation(static_cast<float>(-wide.rect.x), static_cast<float>(-wide.rect.y)) *
                                Affine2::Scaling(1 / e, 1 / e);
      if (compose(wide, toTexture)) composed = ctx.backdrops->FindMoved(key, source);
    }
    SDL_Rect from{};
    if (composed && source.w > 0) {
      int tw = 0, th = 0;
      SDL_QueryTexture(composed, nullptr, nullptr, &tw, &th);
      const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
      part = {source.x / fw, source.y / fh, (source.x + source.w) / fw, (source.y + source.h) / fh};
      // The texture pixels SDL's software renderer takes for that part.
      from = {static_cast<int>(part.u0 * fw), static_cast<int>(part.v0 * fh), 0, 0};
      from.w = static_cast<int>(part.u1 * fw - static_cast<float>(from.x));
      from.h = static_cast<int>(part.v1 * fh - static_cast<float>(from.y));
    }
    if (composed) {
      const Rect pixels{0, 0, static_cast<float>(key.rect.w), static_cast<float>(key.rect.h)};
      const int flash = ColorByte(FlashShare(material, tint));
      const SDL_Color flashColor{255, 255, 255, static_cast<Uint8>(std::max(flash, 0))};
      // Moved: stretched from its part of the composition; else copied whole at its size. The
      // direct drawing blends the flash over the copied pixels as it copies them.
      if (!shown && source.w <= 0) {
        int tw = 0, th = 0;
        SDL_QueryTexture(composed, nullptr, nullptr, &tw, &th);
        if (tw == key.rect.w && th == key.rect.h) from = {0, 0, tw, th};
      }
      bool flashed = false;
      if (!shown && !(from.w > 0 && (flashed = ctx.batch->TryStretchedCopy(composed, from, key.rect, flashColor)))) {
        ctx.batch->SetState(composed, SDL_BLENDMODE_NONE);
        // The texture's rows run down the screen, so the pixel rectangle is drawn flipped in y.
        geometry::Quad(*ctx.batch, upright * Affine2{1, 0, 0, -1, 0, static_cast<float>(key.rect.h)}, pixels, part,
                       SDL_Color{255, 255, 255, 255});
      }
      if (flash > 0 && !flashed) {
        const Vec2 lo{rx, ry}, hi{rx + static_cast<float>(key.rect.w), ry + static_cast<float>(key.rect.h)};
        ctx.batch->SetState(nullptr, SDL_BLENDMODE_BLEND);
        if (!ctx.batch->TryFillRect(lo, hi, SDL_Color{255, 255, 255, static_cast<Uint8>(flash)}))
          geometry::Quad(*ctx.batch, upright, pixels, UvRect::Full(), SDL_Color{255, 255, 255, static_cast<Uint8>(flash)});
      }
      return;
    }
  }
  BackgroundLayers(ctx, m, local, material, PartsOf(ctx, material, tint, true), localPerSpriteUnit);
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
