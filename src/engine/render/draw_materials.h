// The material looks that need more than a tinted picture, shared by world sprites and UI
// images: the two-colour layers, the background gradient with its pattern and flash, and the
// cover's wipe. Each draws into the context's batch through `m` (local units to output pixels).
#pragma once

#include "engine/render/draw_context.h"
#include "engine/render/draw_geometry.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"

namespace zz {

class Material;

namespace looks {

// A picture's shape: how one layer of it is laid over `local`.
struct PictureShape {
  enum class Kind { Whole, NineSlice, Repeat } kind = Kind::Whole;
  UvRect uv = UvRect::Full();         // Whole
  SliceBorders border{};              // NineSlice: local units
  SliceBorders uvBorder{};            // NineSlice: fractions of the picture
  bool repeatCentre = false;          // NineSlice
  Vec2 centreCopy{};                  // NineSlice: local units of one centre copy
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;  // Repeat: pattern coordinates
};

// The nine-slice shape of `sprite` at `localPerPixel` local units per picture pixel; a plain
// stretch when the sprite has no borders.
PictureShape SlicedShape(const Sprite& sprite, float localPerPixel, bool repeatCentre);

// One layer: `texture` (null: plain colour) laid over `local` as `shape` says.
void Layer(DrawContext& ctx, const Affine2& m, const Rect& local, SDL_Texture* texture, const PictureShape& shape,
           Color color, SDL_BlendMode blend);

// The gradient, the "_TileTex" pattern and the flash over `local` ("_Flash" 1 brightens it 35 %
// of the way to white). A tile keeps its picture's
// own size: its pixels over its pixels per unit, times `localPerSpriteUnit` (1 for world units,
// 100 for canvas units); the tile's texture scale multiplies the copies and its offset shifts
// them (fractions of a tile), from the bottom-left corner.
void Background(DrawContext& ctx, const Affine2& m, const Rect& local, const Material& material, Color tint,
                float localPerSpriteUnit);

// The cover: `tint` over the part of `local` that "_Close" has closed, a slanted edge sweeping
// down from the top (0: nothing, 1: all of it).
void CoverWipe(DrawContext& ctx, const Affine2& m, const Rect& local, float close, Color tint);

}  // namespace looks
}  // namespace zz
