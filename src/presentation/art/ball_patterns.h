// The designs of the ball skins. A pattern paints the ball's surface in the unit disc (centre
// (0, 0), radius 1, y pointing down), already clipped to it; ball_art adds the round shading, the
// highlight and the rim on top. Patterns are flat colour; per-pixel ones map the disc onto a
// sphere (SpherePoint) so stripes and spots bend the way a ball's surface does.
#pragma once

#include "engine/core/math.h"

#include <cairo.h>

#include <span>
#include <string_view>

namespace zz::art {

// The table's three colours of a skin: main, second and detail.
struct BallColors {
  Color main, second, detail;
};

using BallPattern = void (*)(cairo_t* cr, const BallColors& c);

struct BallPatternEntry {
  std::string_view name;
  BallPattern draw;
};

// Every pattern, by the names the ball table uses.
std::span<const BallPatternEntry> BallPatterns();
// Null for an unknown name.
BallPattern FindBallPattern(std::string_view name);

// --- helpers for the pattern files ---
struct Vec3d {
  double x = 0, y = 0, z = 0;
};
inline double Dot(Vec3d a, Vec3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3d Normalize(Vec3d v);

// The point of the unit sphere seen at disc point (x, y) (z towards the viewer), turned by
// `tiltX` radians about the x axis (tips the north pole towards the viewer) and then `spinY`
// radians about the vertical axis. False outside the disc.
bool SpherePoint(double x, double y, double tiltX, double spinY, Vec3d& out);
// Latitude (-pi/2 ... pi/2, north = up on screen) and longitude (-pi ... pi) of a sphere point.
double Latitude(Vec3d p);
double Longitude(Vec3d p);

// Smooth value noise in 3D, about 0 ... 1; fractal sums of `octaves` layers.
double Noise3(double x, double y, double z, uint32_t seed);
double Fbm3(double x, double y, double z, int octaves, uint32_t seed);
// 0 at `edge0`, 1 at `edge1`, smooth between.
double SmoothStep(double edge0, double edge1, double x);

// --- the patterns (one family per file) ---
// ball_patterns_geometric.cpp
void PatternSolid(cairo_t*, const BallColors&);
void PatternStripes(cairo_t*, const BallColors&);
void PatternDots(cairo_t*, const BallColors&);
void PatternTarget(cairo_t*, const BallColors&);
void PatternHalves(cairo_t*, const BallColors&);
void PatternRings(cairo_t*, const BallColors&);
void PatternChecker(cairo_t*, const BallColors&);
void PatternSpiral(cairo_t*, const BallColors&);
void PatternDiagonal(cairo_t*, const BallColors&);
void PatternRainbow(cairo_t*, const BallColors&);
void PatternHeart(cairo_t*, const BallColors&);
void PatternGem(cairo_t*, const BallColors&);
// ball_patterns_sports.cpp
void PatternBeach(cairo_t*, const BallColors&);
void PatternEightball(cairo_t*, const BallColors&);
void PatternSoccer(cairo_t*, const BallColors&);
void PatternTennis(cairo_t*, const BallColors&);
void PatternBasket(cairo_t*, const BallColors&);
void PatternBaseball(cairo_t*, const BallColors&);
// ball_patterns_nature.cpp
void PatternGalaxy(cairo_t*, const BallColors&);
void PatternPlanet(cairo_t*, const BallColors&);
void PatternStar(cairo_t*, const BallColors&);
void PatternMoon(cairo_t*, const BallColors&);
void PatternEarth(cairo_t*, const BallColors&);
void PatternSun(cairo_t*, const BallColors&);
void PatternFlower(cairo_t*, const BallColors&);
void PatternSnowflake(cairo_t*, const BallColors&);
void PatternLightning(cairo_t*, const BallColors&);
void PatternLavaball(cairo_t*, const BallColors&);
void PatternBubble(cairo_t*, const BallColors&);
// ball_patterns_food.cpp
void PatternWatermelon(cairo_t*, const BallColors&);
void PatternOrange(cairo_t*, const BallColors&);
void PatternDonut(cairo_t*, const BallColors&);
void PatternCandy(cairo_t*, const BallColors&);
void PatternCookie(cairo_t*, const BallColors&);
void PatternLemon(cairo_t*, const BallColors&);
void PatternPumpkin(cairo_t*, const BallColors&);
// ball_patterns_creatures.cpp
void PatternEye(cairo_t*, const BallColors&);
void PatternSmiley(cairo_t*, const BallColors&);
void PatternYinyang(cairo_t*, const BallColors&);
void PatternZebra(cairo_t*, const BallColors&);
void PatternLeopard(cairo_t*, const BallColors&);
void PatternLadybug(cairo_t*, const BallColors&);
void PatternPanda(cairo_t*, const BallColors&);
void PatternCat(cairo_t*, const BallColors&);

}  // namespace zz::art
