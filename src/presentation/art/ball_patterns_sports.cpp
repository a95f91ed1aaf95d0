// Sports ball designs: beach ball, pool, soccer, tennis, basketball and baseball.
#include "presentation/art/ball_patterns.h"
#include "presentation/art/paint.h"

#include <cmath>

namespace zz::art {

using namespace paint;

void PatternBeach(cairo_t* cr, const BallColors& c) {
  const Color white = Grey(0.98f);
  // White fills the odd places so that coloured and white panels alternate, also across the wrap
  // from the last panel to the first.
  const Color gores[6] = {c.main, white, c.second, white, c.detail, white};
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.75, 0.25, p)) return c.main;
    // The cap is tested before the panels because it covers the point where they meet. From 1.22
    // to 1.28 radians it is a grey rim, and beyond that white.
    if (Latitude(p) > 1.22) return Latitude(p) > 1.28 ? white : Grey(0.82f);  // the valve cap
    const double lon = Longitude(p) + M_PI;
    // At a longitude of exactly pi the division gives 6, and the remainder folds it back to panel
    // 0 instead of reading past the array. A longitude of -1 becomes 2.14, panel 2, c.second.
    return gores[static_cast<int>(lon / (M_PI / 3)) % 6];
  });
}

void PatternEightball(cairo_t* cr, const BallColors& c) {
  Set(cr, c.main);
  cairo_paint(cr);
  // The white spot, foreshortened a little as it sits off the middle.
  cairo_save(cr);
  cairo_translate(cr, -0.12, -0.16);
  cairo_rotate(cr, -0.5);
  // A unit circle under unequal scales makes the oval. The state is restored before the fill, and
  // the path keeps its shape.
  cairo_scale(cr, 0.47, 0.44);
  Circle(cr, 0, 0, 1);
  cairo_restore(cr);
  Fill(cr, c.second);
  cairo_save(cr);
  cairo_translate(cr, -0.12, -0.16);
  cairo_rotate(cr, -0.12);
  cairo_set_line_width(cr, 0.075);
  // Two rings in one path form the digit, the lower one larger. The pen is wide enough for them to
  // merge at the waist. The origin matches the white spot's centre, so move both together.
  Ellipse(cr, 0, -0.12, 0.1, 0.09);
  Ellipse(cr, 0, 0.11, 0.125, 0.12);
  Set(cr, c.detail);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PatternSoccer(cairo_t* cr, const BallColors& c) {
  // Panels of a truncated icosahedron: nearest of the 12 pentagon and 20 hexagon centres.
  const double phi = (1 + std::sqrt(5.0)) / 2;
  Vec3d pent[12], hex[20];
  int n = 0;
  for (int s1 = -1; s1 <= 1; s1 += 2)
    for (int s2 = -1; s2 <= 1; s2 += 2) {
      // These are the corners of an icosahedron, four for each of the three coordinate planes,
      // which makes 12.
      pent[n++] = Normalize({0, double(s1), s2 * phi});
      pent[n++] = Normalize({double(s1), s2 * phi, 0});
      pent[n++] = Normalize({s1 * phi, 0, double(s2)});
    }
  n = 0;
  // Eight cube corners and the twelve points below form a dodecahedron, whose corners lie over the
  // icosahedron's faces. The two sets must keep matching axes, or hexagons would not sit evenly
  // between pentagons.
  for (int a = -1; a <= 1; a += 2)
    for (int b = -1; b <= 1; b += 2)
      for (int d = -1; d <= 1; d += 2) hex[n++] = Normalize({double(a), double(b), double(d)});
  for (int s1 = -1; s1 <= 1; s1 += 2)
    for (int s2 = -1; s2 <= 1; s2 += 2) {
      hex[n++] = Normalize({0, s1 * phi, s2 / phi});
      hex[n++] = Normalize({s1 / phi, 0, s2 * phi});
      hex[n++] = Normalize({s1 * phi, s2 / phi, 0});
    }
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.35, 0.55, p)) return c.main;
    // Pentagon cells are drawn a little larger than an even split gives, as on a real ball.
    double best = -2, second = -2;
    bool bestPent = false;
    // Keeps the two highest scores seen so far. A small gap between them means the pixel lies near
    // a border between two panels.
    auto consider = [&](double d, bool isPent) {
      if (d > best) {
        second = best;
        best = d;
        bestPent = isPent;
      } else if (d > second) {
        second = d;
      }
    };
    // The bonus of 0.004 moves borders outwards from the pentagons. With dot products of 0.930 for
    // a pentagon and 0.925 for a hexagon the scores differ by 0.009, below 0.012, so the pixel is
    // seam.
    for (const Vec3d& v : pent) consider(Dot(p, v) + 0.004, true);
    for (const Vec3d& v : hex) consider(Dot(p, v), false);
    if (best - second < 0.012) return c.detail;  // the seams
    return bestPent ? c.second : c.main;
  });
}

void PatternTennis(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0, 0, p)) return c.main;
    const double fuzz = Fbm3(p.x * 9, p.y * 9, p.z * 9, 3, 7);
    return Mix(c.detail, c.main, static_cast<float>(0.55 + 0.45 * fuzz));
  });
  // The two seams curve away from each other like an S.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(cr);
    // The circles are centred outside the ball, and their near edges come to 0.34 from the middle,
    // so the visible parts bow towards each other. Starting a new path keeps a stray line from
    // joining one circle to the next.
    cairo_arc(cr, side * 1.32, 0, 0.98, 0, 2 * M_PI);
    Stroke(cr, c.second, 0.11f);
    cairo_new_path(cr);
    cairo_arc(cr, side * 1.32, 0, 0.98, 0, 2 * M_PI);
    Stroke(cr, WithAlpha(Darker(c.detail, 0.3f), 0.35f), 0.02f);
  }
}

void PatternBasket(cairo_t* cr, const BallColors& c) {
  const double w = 0.035;
  const Vec3d sideAxis = {1, 0, 0};
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.3, 0.5, p)) return c.main;
    // A seam is a thin slab cut through the unit sphere, so one comparison per plane is enough.
    // The absolute value folds left onto right: p.x = -0.70 differs from 0.72 by 0.02, under the
    // limit of 0.028, and is drawn as a side curve.
    const bool seam = std::fabs(p.y) < w ||                      // the equator
                      std::fabs(p.z) < w ||                      // a great circle
                      std::fabs(std::fabs(Dot(p, sideAxis)) - 0.72) < w * 0.8;  // the two side curves
    if (seam) return c.second;
    // Pebbled leather.
    const double pebble = Noise3(p.x * 28, p.y * 28, p.z * 28, 11);
    return pebble > 0.72 ? Darker(c.main, 0.12f) : Mix(c.main, c.detail, static_cast<float>(pebble * 0.15));
  });
}

void PatternBaseball(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    // The shading uses flat picture coordinates and not a point on the sphere, so it is a slow
    // blotchy tint with no perspective.
    const double shade = 0.5 + 0.5 * std::sin(x * 3.1 + 1) * std::cos(y * 2.3);
    return Mix(c.main, c.detail, static_cast<float>(shade * 0.35));
  });
  // Two seams with their red stitches.
  for (int side = -1; side <= 1; side += 2) {
    const double cx = side * 1.38, r = 1.0;
    cairo_new_path(cr);
    cairo_arc(cr, cx, 0, r, 0, 2 * M_PI);
    Stroke(cr, Darker(c.detail, 0.18f), 0.035f);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = -9; i <= 9; ++i) {
      // The right-hand seam's centre lies to the right of the ball, so its visible part faces back
      // at angle pi. Nineteen places 0.085 apart cover about 0.77 radians either way.
      const double a = (side > 0 ? M_PI : 0) + i * 0.085;
      const double px = cx + r * std::cos(a), py = r * std::sin(a);
      const double nx = std::cos(a), ny = std::sin(a);  // outwards from the seam's centre
      const double tx = -ny, ty = nx;                   // along the seam
      for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, px + k * nx * 0.02, py + k * ny * 0.02);
        // Both sides of a stitch lean the same way along the seam, which makes a row of small V
        // shapes. They begin 0.02 from the seam line, leaving it visible between them.
        cairo_line_to(cr, px + k * nx * 0.085 + tx * 0.03, py + k * ny * 0.085 + ty * 0.03);
      }
    }
    Stroke(cr, c.second, 0.028f);
  }
}

}  // namespace zz::art
