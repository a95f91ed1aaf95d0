// Geometry for the renderer: quads, repeated patterns, nine-slices, pie fills and clipped
// polygons, written as triangles into a DrawBatch through an Affine2 from the shape's local
// units to output pixels. Texture coordinates follow SDL: (0, 0) the picture's top-left.
// SDL_Renderer clamps texture coordinates, so repeating is done in geometry: one cell per copy.
#pragma once

#include "engine/render/draw_batch.h"
#include "engine/render/draw_math.h"
#include "engine/render/rect.h"

#include <SDL.h>

namespace zz {

// A part of a picture: (u0, v0) at the top-left of the drawn rectangle, (u1, v1) at its
// bottom-right. Swapping u0 and u1 mirrors the picture.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  static constexpr UvRect Full() { return {0, 0, 1, 1}; }
};

// Nine-slice borders in the shape's local units (l, b, r, t) and as fractions of the picture.
struct SliceBorders {
  float left = 0, bottom = 0, right = 0, top = 0;
};

enum class RadialKind { Radial90, Radial180, Radial360 };

namespace geometry {

// Most cells one repeated pattern may take along an axis; beyond it the copies are stretched
// so that a hostile scale cannot flood the frame with triangles.
inline constexpr int kMaxRepeatsPerAxis = 256;

void Quad(DrawBatch& batch, const Affine2& m, const Rect& local, const UvRect& uv, SDL_Color color);
// A quad whose colour runs from `top` at its upper edge to `bottom` at its lower one.
void GradientQuad(DrawBatch& batch, const Affine2& m, const Rect& local, const UvRect& uv, SDL_Color top,
                  SDL_Color bottom);

// An opaque upright gradient (`top` at local yMax, `bottom` at yMin) as fills of the rows that
// share a colour, for renderers that fill faster than they stretch (SDL's software one): each
// row takes the colour a 256-step gradient picture stretched over `local` would give it; only the
// rows and columns inside the cull rectangle are filled. False when it cannot be drawn that way
// (the caller stretches its gradient picture). The batch's state must be plain colour.
bool GradientFill(DrawBatch& batch, const Affine2& m, const Rect& local, SDL_Color top, SDL_Color bottom);

// A repeating picture over `local`: pattern coordinate s runs from s0 at the left edge to s1 at
// the right one, t from t0 at the bottom to t1 at the top; one copy of the picture per unit of
// s and t (u = frac(s), v = 1 - frac(t)). Returns the number of cells drawn.
int Repeated(DrawBatch& batch, const Affine2& m, const Rect& local, float s0, float s1, float t0, float t1,
             SDL_Color color);

// Nine-slice of the whole picture over `local`. `border` is in local units, `uvBorder` in
// fractions of the picture; borders wider than the shape shrink together. With `repeatCentre`
// the middle row and column repeat whole copies of their part of the picture (each
// `centreCopy` local units at its own size, stretched a little to fit a whole number),
// otherwise they stretch. Borders all zero draw a plain quad. (Mirror through `m` to flip.)
void NineSlice(DrawBatch& batch, const Affine2& m, const Rect& local, SliceBorders border, SliceBorders uvBorder,
               bool repeatCentre, Vec2 centreCopy, SDL_Color color);

// The part of `local` a pie fill of `amount` (0 ... 1) shows: Radial360 around the centre from
// `origin` (0 bottom, 1 right, 2 top, 3 left); Radial180 around the middle of an edge (0 bottom,
// 1 left, 2 top, 3 right); Radial90 around a corner (0 bottom-left, 1 top-left, 2 top-right,
// 3 bottom-right). Texture coordinates follow the position inside `local` through `uv`.
void RadialFill(DrawBatch& batch, const Affine2& m, const Rect& local, const UvRect& uv, RadialKind kind,
                int origin, bool clockwise, float amount, SDL_Color color);

// Convex polygons of up to kMaxPolygon points (local units, in order around the shape).
inline constexpr int kMaxPolygon = 16;
// Keeps the part where dot(p, normal) <= limit. Returns the number of points written to `out`.
int ClipHalfPlane(const Vec2* in, int count, Vec2 normal, float limit, Vec2* out);
// A plain-colour convex polygon (a fan from its first point).
void ConvexPolygon(DrawBatch& batch, const Affine2& m, const Vec2* points, int count, SDL_Color color);

}  // namespace geometry
}  // namespace zz
