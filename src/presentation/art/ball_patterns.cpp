/*
 * Looks up ball designs by name and supplies the maths their per-pixel painters share. A painter
 * typically maps a disc point onto the sphere, samples noise or an angle there, and turns the
 * result into a colour blend through a smooth step. The noise has no stored state: lattice values
 * are hashed from coordinates and seed, so the same input gives the same picture.
 */
#include "presentation/art/ball_patterns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zz::art {
namespace {

constexpr BallPatternEntry kPatterns[] = {
    {"solid", PatternSolid},         {"stripes", PatternStripes},   {"dots", PatternDots},
    {"beach", PatternBeach},         {"target", PatternTarget},     {"eightball", PatternEightball},
    {"galaxy", PatternGalaxy},       {"soccer", PatternSoccer},     {"planet", PatternPlanet},
    {"star", PatternStar},           {"tennis", PatternTennis},     {"basket", PatternBasket},
    {"watermelon", PatternWatermelon}, {"gem", PatternGem},         {"halves", PatternHalves},
    {"orange", PatternOrange},       {"donut", PatternDonut},       {"rings", PatternRings},
    {"yinyang", PatternYinyang},     {"checker", PatternChecker},   {"spiral", PatternSpiral},
    {"eye", PatternEye},             {"smiley", PatternSmiley},     {"moon", PatternMoon},
    {"earth", PatternEarth},         {"sun", PatternSun},           {"flower", PatternFlower},
    {"zebra", PatternZebra},         {"leopard", PatternLeopard},   {"candy", PatternCandy},
    {"lightning", PatternLightning}, {"ladybug", PatternLadybug},   {"panda", PatternPanda},
    {"cat", PatternCat},             {"pumpkin", PatternPumpkin},   {"snowflake", PatternSnowflake},
    {"cookie", PatternCookie},       {"lemon", PatternLemon},       {"bubble", PatternBubble},
    {"rainbow", PatternRainbow},     {"baseball", PatternBaseball}, {"diagonal", PatternDiagonal},
    {"lavaball", PatternLavaball},   {"heart", PatternHeart},
};

// Unsigned arithmetic wraps, so negative cell coordinates and large products are well defined
// here.
uint32_t Hash(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h = (h << 17) | (h >> 15);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Dropping 8 bits leaves 24, and dividing by 2^24 gives a value from 0 to just below 1.
double Lattice(int x, int y, int z, uint32_t seed) { return (Hash(x, y, z, seed) >> 8) * (1.0 / 16777216.0); }

// The slope is zero at both ends, so neighbouring noise cells join without a visible crease.
double Fade(double t) { return t * t * (3 - 2 * t); }

}  // namespace

std::span<const BallPatternEntry> BallPatterns() { return kPatterns; }

// The match is exact and case-sensitive. DrawBall relies on the null result to fall back to the
// plain design.
BallPattern FindBallPattern(std::string_view name) {
  for (const BallPatternEntry& e : kPatterns)
    if (e.name == name) return e.draw;
  return nullptr;
}

// A zero vector has no direction, so it becomes the one facing the viewer instead of dividing by
// zero.
Vec3d Normalize(Vec3d v) {
  const double l = std::sqrt(Dot(v, v));
  return l > 0 ? Vec3d{v.x / l, v.y / l, v.z / l} : Vec3d{0, 0, 1};
}

// `out` is left untouched when the result is false. The spin keeps y as the tilt left it, so it
// changes longitude but not latitude.
bool SpherePoint(double x, double y, double tiltX, double spinY, Vec3d& out) {
  const double rr = x * x + y * y;
  if (rr > 1) return false;
  // Screen y points down; the sphere's y points up.
  const double sx = x, sy = -y, sz = std::sqrt(1 - rr);
  const double ct = std::cos(tiltX), st = std::sin(tiltX);
  const double y1 = sy * ct - sz * st;
  const double z1 = sy * st + sz * ct;
  const double cs = std::cos(spinY), ss = std::sin(spinY);
  out = {sx * cs + z1 * ss, y1, -sx * ss + z1 * cs};
  return true;
}

// Rounding can push y slightly past 1, where asin would return NaN; the clamp prevents that.
double Latitude(Vec3d p) { return std::asin(std::clamp(p.y, -1.0, 1.0)); }
double Longitude(Vec3d p) { return std::atan2(p.x, p.z); }

// Blends the eight corners of the surrounding cell along x, then y, then z. Rounding down rather
// than towards zero keeps fractions positive: -0.25 lies in cell -1 at fraction 0.75.
double Noise3(double x, double y, double z, uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y)),
            iz = static_cast<int>(std::floor(z));
  const double fx = Fade(x - ix), fy = Fade(y - iy), fz = Fade(z - iz);
  double c[2][2][2];
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int d = 0; d < 2; ++d) c[a][b][d] = Lattice(ix + a, iy + b, iz + d, seed);
  auto lerp = [](double p, double q, double t) { return p + (q - p) * t; };
  const double x00 = lerp(c[0][0][0], c[1][0][0], fx), x10 = lerp(c[0][1][0], c[1][1][0], fx);
  const double x01 = lerp(c[0][0][1], c[1][0][1], fx), x11 = lerp(c[0][1][1], c[1][1][1], fx);
  return lerp(lerp(x00, x10, fy), lerp(x01, x11, fy), fz);
}

double Fbm3(double x, double y, double z, int octaves, uint32_t seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Noise3(x, y, z, seed + static_cast<uint32_t>(i) * 101u);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    z *= 2.03;
    amp *= 0.5;
  }
  return norm > 0 ? sum / norm : 0;
}

double SmoothStep(double edge0, double edge1, double x) {
  // Equal edges would divide by zero, so they act as a hard step. Edges in falling order also
  // work: with 0.25 and 0.0, x = 0 gives 1 and x = 0.25 gives 0.
  if (edge0 == edge1) return x < edge0 ? 0 : 1;
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace zz::art
