// Ball designs with faces and fur: eye, smiley, yin and yang, zebra, leopard, ladybug, panda
// and cat.
#include "presentation/art/ball_patterns.h"
#include "presentation/art/paint.h"

#include <cmath>

namespace zz::art {

using namespace paint;

namespace {

// A dark eye with a glint.
void Eye(cairo_t* cr, double x, double y, double rx, double ry, Color iris) {
  // The glint's offset and size follow the radii, so it stays at the upper left of the eye
  // whatever its shape.
  Ellipse(cr, x, y, rx, ry);
  Fill(cr, iris);
  Circle(cr, x - rx * 0.3, y - ry * 0.35, rx * 0.38);
  Fill(cr, Grey(1, 0.95f));
}

}  // namespace

// Painted from back to front: the white, the veins, the iris with its fibres, the pupil and two
// glints. The iris must follow the white, which covers the whole disc.
void PatternEye(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    return Mix(c.main, Hex(0xF3E3E3), static_cast<float>(SmoothStep(0.5, 1.0, r)));
  });
  // A few fine veins creep in from the rim.
  Scatter rng(21);
  // Seven wandering lines collect in one path and are stroked together. Five steps of 0.07 take
  // each from radius 0.98 to 0.63, short of the iris, whose slightly off-centre edge reaches about
  // 0.57.
  for (int i = 0; i < 7; ++i) {
    double a = rng.Range(0, 2 * M_PI), r = 0.98;
    cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
    for (int k = 0; k < 5; ++k) {
      r -= 0.07;
      a += rng.Range(-0.12, 0.12);
      cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
  }
  Stroke(cr, WithAlpha(Hex(0xE06C75), 0.55f), 0.015f);
  const double ix = 0.04, iy = 0.06, ir = 0.5;
  // Stops run from radius 0.1 to 0.5, so the one at 0.8 lies at 0.42 and the dark outer ring fills
  // the last 0.08.
  cairo_pattern_t* g = cairo_pattern_create_radial(ix, iy, 0.1, ix, iy, ir);
  AddStop(g, 0, Lighter(c.second, 0.4f));
  AddStop(g, 0.8, c.second);
  AddStop(g, 1, Darker(c.second, 0.55f));
  cairo_set_source(cr, g);
  Circle(cr, ix, iy, ir);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Forty fibres, 9 degrees apart, start just outside the pupil's radius of 0.21 and stop inside
  // the iris. The extra 0.05 radians at the outer end gives them a slight twist.
  for (int i = 0; i < 40; ++i) {
    const double a = i * 2 * M_PI / 40;
    cairo_move_to(cr, ix + 0.22 * std::cos(a), iy + 0.22 * std::sin(a));
    cairo_line_to(cr, ix + 0.46 * std::cos(a + 0.05), iy + 0.46 * std::sin(a + 0.05));
  }
  Stroke(cr, WithAlpha(Darker(c.second, 0.35f), 0.45f), 0.018f);
  Circle(cr, ix, iy, 0.21);
  Fill(cr, c.detail);
  Circle(cr, ix - 0.14, iy - 0.16, 0.08);
  Fill(cr, Grey(1, 0.95f));
  Circle(cr, ix + 0.16, iy + 0.14, 0.035);
  Fill(cr, Grey(1, 0.7f));
}

void PatternSmiley(cairo_t* cr, const BallColors& c) {
  cairo_pattern_t* g = cairo_pattern_create_radial(-0.2, -0.3, 0.1, 0, 0, 1);
  AddStop(g, 0, c.detail);
  AddStop(g, 0.6, c.main);
  AddStop(g, 1, Darker(c.main, 0.08f));
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  Glow(cr, -0.55, 0.22, 0.22, Hex(0xFF7F7F, 0.5f));
  Glow(cr, 0.55, 0.22, 0.22, Hex(0xFF7F7F, 0.5f));
  Eye(cr, -0.3, -0.22, 0.1, 0.17, c.second);
  Eye(cr, 0.3, -0.22, 0.1, 0.17, c.second);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_path(cr);
  // With y pointing down, angles between 0 and pi pass through the bottom, so this arc is a smile:
  // its ends lie near (0.47, 0.15) and (-0.47, 0.15), its lowest point at y = 0.48.
  cairo_arc(cr, 0, -0.02, 0.5, 0.35, M_PI - 0.35);
  Stroke(cr, c.second, 0.09f);
}

void PatternYinyang(cairo_t* cr, const BallColors& c) {
  cairo_save(cr);
  // Tilts the whole figure, so the coordinates below can keep the dividing line upright.
  cairo_rotate(cr, -0.5);
  Set(cr, c.main);
  cairo_paint(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1.2, -M_PI / 2, M_PI / 2);  // the dark half reaches past the rim
  // Cutting back along the right of the lower small circle takes a bulge out of the dark half; the
  // next arc adds one on the left of the upper circle. Both meet at the centre, which forms the S
  // curve.
  cairo_arc_negative(cr, 0, 0.5, 0.5, M_PI / 2, -M_PI / 2);
  cairo_arc(cr, 0, -0.5, 0.5, M_PI / 2, 3 * M_PI / 2);
  cairo_close_path(cr);
  Fill(cr, c.second);
  Circle(cr, 0, -0.5, 0.15);
  Fill(cr, c.detail);
  Circle(cr, 0, 0.5, 0.15);
  Fill(cr, c.second);
  cairo_restore(cr);
}

void PatternZebra(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.2, 0.6, p)) return c.main;
    // Noise and a slow sine shift the phase of the stripes, so they bend and fork instead of
    // running as even bands.
    const double wobble = 1.4 * std::sin(p.y * 3 + 1.3) + 1.6 * Fbm3(p.x * 2.5, p.y * 2.5, p.z * 2.5, 2, 27);
    const double f = std::sin(p.x * 17 + p.z * 5 + wobble * 2.2 + p.y * p.y * 3);
    // Stripes thin out and break towards the belly.
    return f > 0.15 + 0.45 * SmoothStep(0.2, 0.9, -p.y) ? c.second : c.main;
  });
}

void PatternLeopard(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    const double n = Fbm3(x * 2.5, y * 2.5, 8, 3, 28);
    return Mix(c.main, Lighter(c.main, 0.3f), static_cast<float>(n * 0.7));
  });
  Scatter rng(28);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // A jittered grid spreads the spots evenly without looking regular. Odd rows move by half a
  // column; `gy % 2` is -1 for negative odd rows, which still counts as true.
  for (int gy = -3; gy <= 3; ++gy) {
    for (int gx = -3; gx <= 3; ++gx) {
      const double x = gx * 0.34 + (gy % 2 ? 0.17 : 0) + rng.Range(-0.06, 0.06);
      const double y = gy * 0.3 + rng.Range(-0.05, 0.05);
      const double d = std::sqrt(x * x + y * y);
      // Spots centred slightly outside the disc are kept, because their inner part still shows at
      // the rim.
      if (d > 1.05) continue;
      // Spots narrow towards the rim as they would on a sphere: at d = 0.6 the factor is 0.8. The
      // floor of 0.15 keeps the root real for d above 1 and the width at no less than about 0.39.
      const double squash = std::sqrt(std::max(0.15, 1 - d * d));
      const double s = rng.Range(0.08, 0.11);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      // Turning the x axis outwards first makes the squash act along the radius and not sideways.
      cairo_rotate(cr, std::atan2(y, x));
      cairo_scale(cr, squash, 1);
      Ellipse(cr, 0, 0, s * 0.8, s * 0.7, rng.Range(0, M_PI));
      Fill(cr, c.detail);
      // A broken ring round a tawny middle.
      const double start = rng.Range(0, 2 * M_PI);
      // The arcs start a quarter turn apart and cover 50 to 75 percent of their quarter, which
      // leaves the gaps in the ring.
      for (int k = 0; k < 4; ++k) {
        const double a0 = start + k * M_PI / 2, a1 = a0 + M_PI / 2 * rng.Range(0.5, 0.75);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, s, a0, a1);
        Stroke(cr, c.second, static_cast<float>(s * 0.45));
      }
      cairo_restore(cr);
    }
  }
}

void PatternLadybug(cairo_t* cr, const BallColors& c) {
  Set(cr, c.main);
  cairo_paint(cr);
  // Centre x, centre y and radius: three mirrored pairs and one spot on the middle line.
  const double spots[][3] = {{-0.42, -0.1, 0.15}, {0.42, -0.1, 0.15}, {-0.3, 0.42, 0.13},
                             {0.3, 0.42, 0.13},   {-0.72, 0.28, 0.1}, {0.72, 0.28, 0.1},
                             {0, 0.8, 0.12}};
  for (const auto& s : spots) {
    Circle(cr, s[0], s[1], s[2]);
    Fill(cr, c.second);
  }
  // Where the wing cases meet.
  cairo_move_to(cr, 0, -0.5);
  // Runs past the rim on purpose; the clip trims it.
  cairo_line_to(cr, 0, 1.1);
  Stroke(cr, c.second, 0.045f);
  // The head with its white eye spots.
  Circle(cr, 0, -1.05, 0.55);
  // The circle's lowest point is y = -0.5, exactly where the wing line starts, and the clip
  // removes the part above the ball.
  Fill(cr, c.second);
  Circle(cr, -0.2, -0.68, 0.075);
  Circle(cr, 0.2, -0.68, 0.075);
  Fill(cr, c.detail);
}

void PatternPanda(cairo_t* cr, const BallColors& c) {
  Set(cr, c.main);
  cairo_paint(cr);
  // The ears are centred almost on the rim, so the clip leaves only their inner part.
  Circle(cr, -0.68, -0.74, 0.34);
  Circle(cr, 0.68, -0.74, 0.34);
  Fill(cr, c.second);
  // Multiplying x and the tilt by `side` mirrors one eye into two. The layers shift towards the
  // nose, from 0.34 for the patch to 0.28 for the glint, so the order of the fills matters.
  for (int side = -1; side <= 1; side += 2) {
    Ellipse(cr, side * 0.34, -0.06, 0.19, 0.27, side * 0.55);
    Fill(cr, c.second);
    Circle(cr, side * 0.31, -0.1, 0.085);
    Fill(cr, c.detail);
    Circle(cr, side * 0.3, -0.1, 0.05);
    Fill(cr, c.second);
    Circle(cr, side * 0.28, -0.12, 0.018);
    Fill(cr, c.main);
  }
  // Nose and mouth.
  cairo_new_path(cr);
  cairo_move_to(cr, -0.12, 0.22);
  cairo_curve_to(cr, -0.12, 0.16, 0.12, 0.16, 0.12, 0.22);
  cairo_curve_to(cr, 0.12, 0.28, 0.02, 0.33, 0, 0.33);
  cairo_curve_to(cr, -0.02, 0.33, -0.12, 0.28, -0.12, 0.22);
  cairo_close_path(cr);
  Fill(cr, c.second);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 0, 0.33);
  cairo_line_to(cr, 0, 0.4);
  // Without a new sub-path, cairo would join the previous point to the start of the arc with a
  // straight line.
  cairo_new_sub_path(cr);
  // Running from pi down to 0 passes through the bottom, so the two arcs hang like a rounded w and
  // meet at (0, 0.4), where the line from the nose ends.
  cairo_arc_negative(cr, -0.07, 0.4, 0.07, M_PI, 0);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0.07, 0.4, 0.07, M_PI, 0);
  Stroke(cr, c.second, 0.03f);
  Glow(cr, -0.58, 0.3, 0.16, Hex(0xFF9AA2, 0.45f));
  Glow(cr, 0.58, 0.3, 0.16, Hex(0xFF9AA2, 0.45f));
}

void PatternCat(cairo_t* cr, const BallColors& c) {
  Set(cr, c.main);
  cairo_paint(cr);
  // Ears fill the upper corners of the disc.
  for (int side = -1; side <= 1; side += 2) {
    // The outer corner lies well beyond the disc; the clip gives the ear its round outer edge.
    cairo_move_to(cr, side * 0.2, -0.95);
    cairo_line_to(cr, side * 0.95, -0.95);
    cairo_line_to(cr, side * 0.85, -0.2);
    cairo_close_path(cr);
    Fill(cr, Darker(c.main, 0.12f));
    cairo_move_to(cr, side * 0.42, -0.85);
    cairo_line_to(cr, side * 0.8, -0.85);
    cairo_line_to(cr, side * 0.74, -0.45);
    cairo_close_path(cr);
    Fill(cr, Hex(0xFF8FA3));
  }
  Circle(cr, 0, 0.1, 0.8);
  Fill(cr, c.main);
  // Forehead stripes.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, i * 0.12, -0.68);
    // The middle stripe ends at -0.48 and the outer two at -0.42, and all lean slightly inwards on
    // the way down.
    cairo_line_to(cr, i * 0.1, -0.48 + std::abs(i) * 0.06);
  }
  Stroke(cr, WithAlpha(c.second, 0.6f), 0.05f);
  Eye(cr, -0.32, -0.12, 0.11, 0.15, c.second);
  Eye(cr, 0.32, -0.12, 0.11, 0.15, c.second);
  // Two overlapping circles form the muzzle. It is filled before the nose and whiskers, which lie
  // partly on it.
  Circle(cr, -0.12, 0.3, 0.15);
  Circle(cr, 0.12, 0.3, 0.15);
  Fill(cr, c.detail);
  cairo_move_to(cr, -0.08, 0.14);
  cairo_line_to(cr, 0.08, 0.14);
  cairo_line_to(cr, 0, 0.23);
  cairo_close_path(cr);
  Fill(cr, Hex(0xE5677D));
  for (int side = -1; side <= 1; side += 2) {
    for (int k = 0; k < 3; ++k) {
      // The whiskers fan out: their spacing grows from 0.07 at the muzzle to 0.12 at the tips.
      cairo_move_to(cr, side * 0.3, 0.27 + k * 0.07);
      cairo_line_to(cr, side * 0.78, 0.2 + k * 0.12);
    }
  }
  Stroke(cr, WithAlpha(c.second, 0.7f), 0.02f);
}

}  // namespace zz::art
