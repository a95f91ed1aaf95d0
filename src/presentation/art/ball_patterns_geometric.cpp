// Geometric ball designs: bands, spots, rings, tiles and facets.
#include "presentation/art/ball_patterns.h"
#include "presentation/art/paint.h"

#include <cmath>

namespace zz::art {

using namespace paint;

void PatternSolid(cairo_t* cr, const BallColors& c) {
  // A pearly ball: the detail colour glows from the lit side into the main colour.
  cairo_pattern_t* g = cairo_pattern_create_radial(-0.3, -0.35, 0.05, 0, 0, 1.05);
  // Cairo gradients pad by default, so whatever lies beyond the outer circle of radius 1.05 takes
  // the last stop, c.second, and the paint leaves no bare corners.
  AddStop(g, 0, c.detail);
  AddStop(g, 0.55, c.main);
  AddStop(g, 1, c.second);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

void PatternStripes(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.45, 0, p)) return c.main;
    const double v = Latitude(p) / (M_PI / 2);  // -1 ... 1
    // The 10.25 keeps the argument of fmod positive, from 7.75 to 12.75, so bands repeat evenly
    // through negative latitudes as well. Band centres fall at v = -0.7, -0.3, 0.1, 0.5 and 0.9.
    // For example v = 0.5 gives 11.5 and a distance of 0, a stripe, while v = 0.58 gives 11.7 and
    // 0.2, the thin edge line.
    const double band = std::fabs(std::fmod(v * 2.5 + 10.25, 1.0) - 0.5);  // 0 at band centres
    if (band < 0.17) return c.second;
    if (band < 0.21) return c.detail;
    return c.main;
  });
}

void PatternDots(cairo_t* cr, const BallColors& c) {
  // Spots spread evenly over the sphere (a golden-angle spiral of points).
  constexpr int kSpots = 26;
  Vec3d spots[kSpots];
  for (int i = 0; i < kSpots; ++i) {
    // Equal steps in height cut a sphere into equal areas, which is what makes the spread even.
    // The half step keeps spots off the poles: yy runs from about 0.96 down to -0.96.
    const double yy = 1 - 2 * (i + 0.5) / kSpots;
    const double r = std::sqrt(1 - yy * yy);
    const double a = i * 2.39996323;
    spots[i] = {r * std::cos(a), yy, r * std::sin(a)};
  }
  // Cosine falls as the angle grows, so the smaller angle gives the larger threshold. Comparing
  // dot products with these two values spares an acos per pixel; a spot reaches 0.26 radians from
  // its centre and its rim goes on to 0.30.
  const double inner = std::cos(0.26), ring = std::cos(0.30);
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.3, 0.4, p)) return c.main;
    double best = -1;
    for (const Vec3d& s : spots) best = std::max(best, Dot(p, s));
    if (best > inner) return c.second;
    if (best > ring) return c.detail;
    return c.main;
  });
}

void PatternTarget(cairo_t* cr, const BallColors& c) {
  // Rings are measured as angles from this direction, so they crowd together towards the ball's
  // edge as circles on a real sphere would.
  const Vec3d aim = Normalize({-0.12, 0.15, 1});
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0, 0, p)) return c.main;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // the clamp prevents that.
    const double a = std::acos(std::clamp(Dot(p, aim), -1.0, 1.0));
    if (a < 0.2) return c.detail;
    // The bull's-eye has already returned, so the ring number starts at 0. An angle of 0.35 gives
    // 0.5, ring 0, in c.second; 0.6 gives 1.33, ring 1, in c.main.
    const int ring = static_cast<int>((a - 0.2) / 0.3);
    return ring % 2 == 0 ? c.second : c.main;
  });
}

void PatternHalves(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.35, 0.3, p)) return c.main;
    // A whole number of waves round the ball lets the wavy edge meet itself where the longitude
    // wraps. The same offset shifts the belt and both halves together, so they keep a common
    // outline.
    const double wave = 0.07 * std::sin(Longitude(p) * 4);
    const double lat = Latitude(p) + wave;
    if (std::fabs(lat) < 0.13) return c.second;
    if (std::fabs(lat) < 0.16) return Darker(c.second, 0.15f);
    return lat > 0 ? c.main : c.detail;
  });
}

void PatternRings(cairo_t* cr, const BallColors& c) {
  // Ripples spreading from a drop just off the middle.
  const Color ring[3] = {c.main, c.second, c.detail};
  Field(cr, [&](double x, double y) {
    const double dx = x + 0.18, dy = y + 0.12;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double a = std::atan2(dy, dx);
    // The factor 5 on the angle has to stay whole, or the ripples would break along the line where
    // atan2 jumps from pi to -pi.
    const double d = r + 0.035 * std::sin(a * 5 + r * 6);
    // Near the drop's centre d can dip slightly below 0, and the cast truncates towards 0, so the
    // index stays valid. For d = 0.38 the band is 1 and f is 0.9, a lightened c.second.
    const int band = static_cast<int>(d / 0.2);
    const double f = std::fmod(d, 0.2) / 0.2;
    Color col = ring[band % 3];
    if (f > 0.85) col = Lighter(col, 0.35f);  // foam at each ripple's crest
    return col;
  });
}

void PatternChecker(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.5, 0.35, p)) return c.main;
    // Tiles are 30 degrees on a side, twelve round and six from pole to pole. Twelve is even, so
    // the colours still alternate across the longitude wrap. At longitude 0 and latitude 0 the
    // indices are 6 and 3, an odd sum, hence c.second.
    const int lon = static_cast<int>(std::floor((Longitude(p) + M_PI) / (M_PI / 6)));
    const int lat = static_cast<int>(std::floor((Latitude(p) + M_PI / 2) / (M_PI / 6)));
    return (lon + lat) % 2 == 0 ? c.main : c.second;
  });
}

void PatternSpiral(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    const double a = std::atan2(y, x);
    // The 3 gives three arms, and the logarithm makes them wind ever tighter towards the middle.
    // Adding 0.04 keeps the logarithm finite at r = 0; the hub disc tested next covers the
    // innermost turns.
    const double s = std::sin(a * 3 + std::log(r + 0.04) * 5.5);
    if (r < 0.09) return Lighter(c.detail, 0.5f);
    if (s > 0.25) return c.second;
    if (s > 0.05) return Mix(c.second, c.main, 0.5f);
    return c.main;
  });
}

void PatternDiagonal(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.2, 0, p)) return c.main;
    // Bands of latitude about an axis leaning 45 degrees.
    const double k = std::sqrt(0.5);
    // Scaling t by 3 and adding 10 keeps fmod's input between 7 and 13. So t = 0.1 gives f = 0.3,
    // c.main, and t = 0.2 gives 0.6, c.second. The clamp guards asin against rounding past 1.
    const double t = std::asin(std::clamp(p.x * k + p.y * k, -1.0, 1.0)) / (M_PI / 2);
    const double f = std::fmod(t * 3 + 10, 1.0);
    if (f < 0.06 || (f > 0.5 && f < 0.56)) return c.detail;
    return f < 0.5 ? c.main : c.second;
  });
}

void PatternRainbow(cairo_t* cr, const BallColors& c) {
  const Color bands[6] = {c.main, Mix(c.main, c.second, 0.5f), c.second, Hex(0x8AC926), c.detail,
                          Hex(0x6A4C93)};
  // Sky above the arc, clouds at its feet.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, -1, 0, 1);
  AddStop(sky, 0, Lighter(c.detail, 0.55f));
  AddStop(sky, 1, Lighter(c.detail, 0.8f));
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // The line is slightly wider than the 0.16 step between radii, so neighbouring bands overlap by
  // 0.01 and no sky shows between them.
  cairo_set_line_width(cr, 0.17);
  for (int i = 0; i < 6; ++i) {
    cairo_new_path(cr);
    // With y pointing down, the sweep from pi to 2 pi goes over the top. Radii shrink from 1.45 to
    // 0.65, and the clouds drawn afterwards hide the cut ends at y = 0.75.
    cairo_arc(cr, 0, 0.75, 1.45 - i * 0.16, M_PI, 2 * M_PI);
    Set(cr, bands[i]);
    cairo_stroke(cr);
  }
  const Color cloud = Grey(1);
  for (int side = -1; side <= 1; side += 2) {
    Circle(cr, side * 0.72, 0.62, 0.26);
    Circle(cr, side * 0.45, 0.74, 0.24);
    Circle(cr, side * 0.95, 0.78, 0.22);
    Circle(cr, side * 0.7, 0.88, 0.25);
    Fill(cr, cloud);
  }
  Circle(cr, 0, 1.05, 0.45);
  Fill(cr, cloud);
}

void PatternHeart(cairo_t* cr, const BallColors& c) {
  Set(cr, c.detail);
  cairo_paint(cr);
  // The fixed seed drives the whole scatter, and the draws are taken in sequence, so adding or
  // reordering a Range call moves the hearts after it.
  Scatter rng(43);
  for (int i = 0; i < 16; ++i) {
    const double a = rng.Range(0, 2 * M_PI), r = rng.Range(0.62, 0.98);
    cairo_save(cr);
    cairo_translate(cr, r * std::cos(a), r * std::sin(a));
    cairo_rotate(cr, rng.Range(-0.5, 0.5));
    Heart(cr, 0, 0, rng.Range(0.07, 0.12));
    Fill(cr, WithAlpha(c.second, 0.35f));
    cairo_restore(cr);
  }
  Heart(cr, 0, 0.02, 0.6);
  Fill(cr, c.second);
  Heart(cr, 0, 0.02, 0.6);
  Stroke(cr, Darker(c.second, 0.2f), 0.05f);
  // A gloss on the heart's upper lobe.
  Ellipse(cr, -0.26, -0.22, 0.12, 0.07, -0.7);
  Fill(cr, WithAlpha(c.main, 0.8f));
}

void PatternGem(cairo_t* cr, const BallColors& c) {
  // A brilliant cut seen from above: the table, star facets and the crown around them.
  Set(cr, c.second);
  cairo_paint(cr);
  constexpr int kSides = 8;
  const double table = 0.42, star = 0.7;
  auto at = [](double r, double a) { return std::pair<double, double>{r * std::cos(a), r * std::sin(a)}; };
  for (int i = 0; i < kSides; ++i) {
    // Table corners sit half a step either side of the star point at am. For i = 0 they are at
    // -22.5 and 22.5 degrees with the point at 0, so neighbouring sides share corners exactly.
    const double a0 = (i - 0.5) * 2 * M_PI / kSides, a1 = (i + 0.5) * 2 * M_PI / kSides;
    const double am = i * 2 * M_PI / kSides;
    // Light from the upper left: facets facing it are lighter.
    const double lit = 0.5 + 0.5 * std::cos(am - (-2.4));
    auto [tx0, ty0] = at(table, a0);
    auto [tx1, ty1] = at(table, a1);
    auto [sx, sy] = at(star, am);
    cairo_move_to(cr, tx0, ty0);
    cairo_line_to(cr, sx, sy);
    cairo_line_to(cr, tx1, ty1);
    cairo_close_path(cr);
    Fill(cr, Mix(c.second, c.main, static_cast<float>(0.3 + 0.6 * lit)));
    // Radius 1.3 carries the crown facets past the ball's edge. The wedge left between the two
    // facets of one side keeps the c.second painted at the start.
    auto [ox0, oy0] = at(1.3, a0);
    auto [ox1, oy1] = at(1.3, a1);
    cairo_move_to(cr, tx1, ty1);
    cairo_line_to(cr, sx, sy);
    cairo_line_to(cr, ox1, oy1);
    cairo_close_path(cr);
    Fill(cr, Mix(c.second, c.main, static_cast<float>(0.15 + 0.5 * lit)));
    cairo_move_to(cr, tx0, ty0);
    cairo_line_to(cr, sx, sy);
    cairo_line_to(cr, ox0, oy0);
    cairo_close_path(cr);
    Fill(cr, Mix(c.second, c.main, static_cast<float>(0.05 + 0.35 * lit)));
  }
  cairo_new_path(cr);
  for (int i = 0; i < kSides; ++i) {
    auto [x, y] = at(table, (i - 0.5) * 2 * M_PI / kSides);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-0.4, -0.4, 0.4, 0.4);
  AddStop(g, 0, c.detail);
  AddStop(g, 1, Mix(c.detail, c.main, 0.5f));
  cairo_set_source(cr, g);
  // The octagon must survive the fill because the Stroke below outlines the same path.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Stroke(cr, WithAlpha(c.detail, 0.9f), 0.025f);
  // Facet edges catch the light.
  for (int i = 0; i < kSides; ++i) {
    auto [sx, sy] = at(star, i * 2 * M_PI / kSides);
    auto [tx, ty] = at(table, (i - 0.5) * 2 * M_PI / kSides);
    auto [ox, oy] = at(1.3, (i - 0.5) * 2 * M_PI / kSides);
    cairo_move_to(cr, ox, oy);
    cairo_line_to(cr, tx, ty);
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, tx, ty);
  }
  Stroke(cr, WithAlpha(c.detail, 0.45f), 0.018f);
}

}  // namespace zz::art
