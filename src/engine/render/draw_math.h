// Small drawing math: the 2D affine map from a drawable's local units to output pixels, and
// colour conversion to SDL's vertex bytes.
#pragma once

#include "engine/core/math.h"

#include <SDL.h>

#include <cmath>

namespace zz {

// p' = (a x + c y + tx, b x + d y + ty): columns (a, b) and (c, d) are the images of the unit x
// and y axes, (tx, ty) the image of the origin.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine2 Identity() { return {}; }
  static constexpr Affine2 Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Affine2 Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine2 Rotation(float degrees) {
    const float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this after `inner`: (this * inner)(p) = this(inner(p)).
  constexpr Affine2 operator*(const Affine2& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b, a * in.c + c * in.d, b * in.c + d * in.d,
            a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
  }
  constexpr float Determinant() const { return a * d - b * c; }
  // How much the map scales lengths on average (the square root of the area scale).
  float MeanScale() const { return std::sqrt(std::fabs(Determinant())); }
};

// 0 ... 1 floats to bytes, rounded; out-of-range and NaN values are clamped.
inline Uint8 ColorByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<Uint8>(v * 255.0f + 0.5f);
}
inline SDL_Color ToSdlColor(Color c) { return {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)}; }
constexpr Color Multiply(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

}  // namespace zz
