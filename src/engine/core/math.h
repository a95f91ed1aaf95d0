// Small value types of the engine: vectors, colours and the helpers gameplay code expects.
// Positions are world units, angles are degrees unless a name says radians.
#pragma once

#include <algorithm>
#include <cmath>

namespace zz {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares the floats exactly; mathf::Approximately is the tolerant test for single numbers.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only comparing: (3, 4) gives 25, to be held against a squared
  // distance.
  constexpr float SqrLength() const { return x * x + y * y; }
  // A length of 1e-6 or less gives the zero vector instead of a division by almost nothing, so
  // callers cannot count on unit length.
  Vec2 Normalized() const { float l = Length(); return l > 1e-6f ? *this / l : Vec2{}; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 passes where a Vec3 is expected, with z = 0.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
// Multiplies component by component; Node::lossyScale combines the scales up the parent chain with
// it.
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Red, green, blue, alpha, each 0 ... 1.
struct Color {
  // Opaque white by default. The operators do not clamp: sums may pass 1 and differences go
  // negative, which Lerp needs for its b - a.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace mathf {
// NaN fails both comparisons and comes back as NaN.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Holds t to 0 ... 1: Lerp(10, 20, 1.5) is 20, where LerpUnclamped gives 25.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
constexpr Color Lerp(Color a, Color b, float t) { t = Clamp01(t); return a + (b - a) * t; }
// Moves t back and forth between 0 and length.
inline float PingPong(float t, float length) {
  // One full trip is there and back, 2 * length: PingPong(5, 2) gives m = 1 and returns 2 - |1 -
  // 2| = 1.
  float l2 = length * 2;
  float m = std::fmod(t, l2);
  // fmod keeps the sign of t, so a negative remainder is moved up by one trip: t = -1 with length
  // 2 becomes m = 3 and returns 1.
  if (m < 0) m += l2;
  return length - std::fabs(m - length);
}
// floor rounds down, so a negative t wraps from the top: Repeat(-1, 3) is -1 + 3 = 2. A zero
// length gives NaN.
inline float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
inline bool Approximately(float a, float b) {
  // The tolerance is 1e-5 up to a magnitude of 10, then grows as a millionth of the larger value:
  // 0.001 at 1000.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-5f);
}
}  // namespace mathf

}  // namespace zz
