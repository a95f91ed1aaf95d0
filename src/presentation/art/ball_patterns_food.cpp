// Sweet and fruity ball designs: watermelon, orange, donut, peppermint candy, cookie, lemon and
// pumpkin.
#include "presentation/art/ball_patterns.h"
#include "presentation/art/paint.h"

#include <cmath>

namespace zz::art {

using namespace paint;

void PatternWatermelon(cairo_t* cr, const BallColors& c) {
  // A cut face: rind, the pale band, the flesh and its seeds.
  Field(cr, [&](double x, double y) {
    // Distance from the centre selects the layer: above 0.84 is rind, 0.76 to 0.84 the pale band,
    // and the rest flesh.
    const double r = std::sqrt(x * x + y * y);
    const double a = std::atan2(y, x);
    if (r > 0.84) {
      // The inner sine makes the stripes uneven. Both multipliers of the angle are whole numbers,
      // so the pattern closes without a seam where atan2 jumps from pi to -pi.
      const double stripe = std::sin(a * 14 + std::sin(a * 5) * 0.8);
      return stripe > 0.2 ? Darker(c.main, 0.3f) : c.main;
    }
    // The band stays pale up to 0.8, then blends into the rind's colour by 0.84.
    if (r > 0.76) return Mix(Hex(0xE8F5C8), c.main, static_cast<float>(SmoothStep(0.8, 0.84, r)));
    const double juice = Fbm3(x * 5, y * 5, 0.3, 3, 17);
    // The weights 0.6 and 0.4 add up to 1, so the blend stays in range while the flesh deepens
    // outwards.
    return Mix(Lighter(c.second, 0.12f), c.second, static_cast<float>(SmoothStep(0.0, 0.76, r) * 0.6 + juice * 0.4));
  });
  // Nine seeds lie on the outer ring and five on the inner one, which is turned by 0.4 radians so
  // that the rings look less aligned.
  for (int ring = 0; ring < 2; ++ring) {
    const int n = ring == 0 ? 9 : 5;
    const double rr = ring == 0 ? 0.52 : 0.24;
    for (int i = 0; i < n; ++i) {
      const double a = i * 2 * M_PI / n + ring * 0.4;
      cairo_save(cr);
      cairo_translate(cr, rr * std::cos(a), rr * std::sin(a));
      // The turned axes point the seed's long side along the radius and carry its glint with it.
      cairo_rotate(cr, a);
      Ellipse(cr, 0, 0, 0.075, 0.042);
      Fill(cr, c.detail);
      Ellipse(cr, -0.02, -0.012, 0.025, 0.012);
      Fill(cr, WithAlpha(Grey(1), 0.5f));
      cairo_restore(cr);
    }
  }
}

void PatternOrange(cairo_t* cr, const BallColors& c) {
  // A slice: peel, pith, and segments full of juice.
  Set(cr, c.main);
  cairo_paint(cr);
  Circle(cr, 0, 0, 0.88);
  Fill(cr, c.second);
  constexpr int kSegments = 10;
  Scatter rng(15);
  for (int i = 0; i < kSegments; ++i) {
    // A segment spans 36 degrees, about 0.628 radians. Taking 0.045 off both sides leaves strips
    // of pith 0.09 radians wide between neighbours.
    const double a0 = i * 2 * M_PI / kSegments + 0.045, a1 = (i + 1) * 2 * M_PI / kSegments - 0.045;
    cairo_new_path(cr);
    // The tip lies 0.1 out along the segment's middle line, and cairo adds the straight edge from
    // there to the arc.
    cairo_move_to(cr, 0.1 * std::cos((a0 + a1) / 2), 0.1 * std::sin((a0 + a1) / 2));
    cairo_arc(cr, 0, 0, 0.78, a0, a1);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.1, 0, 0, 0.8);
    AddStop(g, 0, Lighter(c.detail, 0.2f));
    AddStop(g, 1, Mix(c.detail, c.main, 0.45f));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Juice cells.
    for (int k = 0; k < 6; ++k) {
      // Centres stay 0.08 radians from the segment's sides. With a half length of 0.07 the cells
      // reach from radius 0.18 to 0.77, inside the arc at 0.78.
      const double a = rng.Range(a0 + 0.08, a1 - 0.08), r = rng.Range(0.25, 0.7);
      cairo_save(cr);
      cairo_translate(cr, r * std::cos(a), r * std::sin(a));
      cairo_rotate(cr, a);
      Ellipse(cr, 0, 0, 0.07, 0.018);
      Fill(cr, WithAlpha(Lighter(c.detail, 0.55f), 0.7f));
      cairo_restore(cr);
    }
  }
  Circle(cr, 0, 0, 0.08);
  Fill(cr, c.second);
}

void PatternDonut(cairo_t* cr, const BallColors& c) {
  const Color dough = c.second;
  // Shades the dough that stays visible outside the icing; the middle is painted over further
  // down.
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.2, 0, 0, 1);
  AddStop(g, 0, Darker(dough, 0.2f));
  AddStop(g, 0.5, Lighter(dough, 0.12f));
  AddStop(g, 1, dough);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // The icing, with drips round its edge.
  cairo_new_path(cr);
  // Steps of 2 degrees trace the edge, whose radius stays between 0.74 and 0.9. The whole-number
  // factors 7 and 13 bring the last point back onto the first.
  for (int i = 0; i <= 180; ++i) {
    const double a = i * 2 * M_PI / 180;
    const double r = 0.82 + 0.05 * std::sin(a * 7) + 0.03 * std::sin(a * 13 + 1);
    if (i == 0)
      cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
    else
      cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
  }
  cairo_close_path(cr);
  Fill(cr, c.main);
  // The hole: we look into it, so it is the darkest dough.
  Circle(cr, 0, 0, 0.3);
  // Most of this lighter disc is covered by the next one, which leaves a lip of icing from radius
  // 0.24 to 0.3.
  Fill(cr, Lighter(c.main, 0.25f));
  Circle(cr, 0, 0, 0.24);
  Fill(cr, Darker(dough, 0.45f));
  // The small shift to the lower right makes the far wall of the hole look deeper on one side.
  Circle(cr, 0.02, 0.03, 0.17);
  Fill(cr, Darker(dough, 0.6f));
  const Color sprinkles[4] = {c.detail, Hex(0x7BDFF2), Hex(0xFFE66D), Hex(0x9B5DE5)};
  Scatter rng(16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 30; ++i) {
    // The closest sprinkle centre is at 0.38; less its half length and round cap it still ends
    // near 0.32, clear of the lip.
    const double a = rng.Range(0, 2 * M_PI), r = rng.Range(0.38, 0.76);
    const double x = r * std::cos(a), y = r * std::sin(a), t = rng.Range(0, M_PI);
    cairo_move_to(cr, x - 0.045 * std::cos(t), y - 0.045 * std::sin(t));
    cairo_line_to(cr, x + 0.045 * std::cos(t), y + 0.045 * std::sin(t));
    // Stroked one at a time because the colour changes with each sprinkle.
    Stroke(cr, sprinkles[i % 4], 0.035f);
  }
}

void PatternCandy(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    // Adding an angle that grows with the radius bends the straight sectors into a swirl.
    const double a = std::atan2(y, x) + r * 1.6;
    // The hub is a disc of radius 0.12 with a ring in the second colour round it.
    if (r < 0.16) return r > 0.12 ? c.second : c.main;
    // Eight sectors alternate between two colours. Since fmod keeps the sign of its input, 80 is
    // added to make it positive: an angle of -pi gives 76. Being even, 80 leaves the colours in
    // place, and the even sector count hides the jump at pi.
    const double sector = std::fmod(a / (2 * M_PI) * 8 + 80, 2.0);
    return sector < 1 ? c.second : c.main;
  });
  // The candy's rim.
  Circle(cr, 0, 0, 0.97);
  Stroke(cr, WithAlpha(c.second, 0.85f), 0.05f);
}

void PatternCookie(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    const double n = Fbm3(x * 4, y * 4, 2.2, 4, 36);
    // Browning starts at radius 0.6 and is strongest at the rim.
    const double baked = SmoothStep(0.6, 1.0, std::sqrt(x * x + y * y));
    return Mix(Mix(c.detail, c.main, static_cast<float>(n)), Darker(c.main, 0.2f), static_cast<float>(baked * 0.6));
  });
  Scatter rng(36);
  // Cracks in the dough.
  for (int i = 0; i < 6; ++i) {
    double x = rng.Range(-0.7, 0.7), y = rng.Range(-0.7, 0.7);
    cairo_move_to(cr, x, y);
    // Each step moves on from the last by at most 0.12 either way, so a crack wanders instead of
    // running straight.
    for (int k = 0; k < 4; ++k) {
      x += rng.Range(-0.12, 0.12);
      y += rng.Range(-0.12, 0.12);
      cairo_line_to(cr, x, y);
    }
  }
  Stroke(cr, WithAlpha(Darker(c.main, 0.35f), 0.5f), 0.02f);
  // Chocolate chips: lumpy, each with a glint.
  const double chips[][3] = {{-0.45, -0.4, 0.13}, {0.3, -0.5, 0.11}, {0.05, -0.05, 0.14},
                             {-0.55, 0.25, 0.12}, {0.52, 0.12, 0.13}, {-0.1, 0.55, 0.12},
                             {0.35, 0.6, 0.09},   {0.72, -0.25, 0.08}, {-0.2, -0.75, 0.08},
                             {-0.8, -0.1, 0.07}};
  for (const auto& k : chips) {
    cairo_new_path(cr);
    const int corners = 7;
    for (int i = 0; i < corners; ++i) {
      const double a = i * 2 * M_PI / corners;
      // Varying the corner distance between 0.75 and 1.15 of the listed radius makes the lumps.
      const double r = k[2] * rng.Range(0.75, 1.15);
      if (i == 0)
        cairo_move_to(cr, k[0] + r * std::cos(a), k[1] + r * std::sin(a));
      else
        cairo_line_to(cr, k[0] + r * std::cos(a), k[1] + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Set(cr, c.second);
    // The path is kept so the stroke can follow it: its round joins soften the seven corners and
    // widen the chip by 0.175 of its radius.
    cairo_fill_preserve(cr);
    Stroke(cr, c.second, static_cast<float>(k[2] * 0.35));
    Ellipse(cr, k[0] - k[2] * 0.3, k[1] - k[2] * 0.35, k[2] * 0.3, k[2] * 0.16, -0.5);
    Fill(cr, WithAlpha(Lighter(c.second, 0.5f), 0.7f));
  }
}

void PatternLemon(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0, 0, p)) return c.main;
    // The high frequency gives small grains; only values above 0.7 become pores, so they stay
    // scattered.
    const double pores = Noise3(p.x * 30, p.y * 30, p.z * 30, 8);
    const double tone = Fbm3(p.x * 2, p.y * 2, p.z * 2, 3, 12);
    Color col = Mix(c.main, c.detail, static_cast<float>(tone * 0.6));
    if (pores > 0.7) col = Darker(c.detail, 0.08f);
    // The falling edges give 1 at (-0.3, -0.35) and 0 from a distance of 0.5 onwards, so the
    // second colour adds a soft patch of at most half strength.
    return Mix(col, c.second, static_cast<float>(SmoothStep(0.5, 0.0, std::hypot(x + 0.3, y + 0.35)) * 0.5));
  });
  // The stalk end and a leaf.
  Ellipse(cr, 0.12, -0.88, 0.09, 0.06);
  Fill(cr, Hex(0x8FA31E));
  cairo_save(cr);
  // The leaf is drawn along its own x axis, from its base at -0.2 to its tip at 0.35, and then
  // placed and tilted as one.
  cairo_translate(cr, 0.34, -0.86);
  cairo_rotate(cr, -0.35);
  cairo_new_path(cr);
  cairo_move_to(cr, -0.2, 0);
  cairo_curve_to(cr, -0.05, -0.2, 0.25, -0.18, 0.35, 0);
  cairo_curve_to(cr, 0.2, 0.14, -0.05, 0.14, -0.2, 0);
  cairo_close_path(cr);
  Fill(cr, Hex(0x52B788));
  cairo_move_to(cr, -0.18, 0);
  cairo_line_to(cr, 0.3, 0);
  Stroke(cr, Hex(0x2D6A4F), 0.02f);
  cairo_restore(cr);
}

void PatternPumpkin(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.35, 0, p)) return c.main;
    // The absolute value doubles the four waves to eight ribs, 45 degrees apart, with grooves
    // halfway between them.
    const double rib = std::fabs(std::cos(Longitude(p) * 4));  // 1 at each rib's crest
    const double groove = SmoothStep(0.25, 0.0, rib);
    // The square root keeps the ribs broad and bright: a value of 0.25 already gets half of the
    // main colour.
    Color col = Mix(Darker(c.main, 0.3f), c.main, static_cast<float>(std::sqrt(rib)));
    col = Mix(col, c.detail, static_cast<float>(SmoothStep(0.75, 1.0, rib) * 0.35));
    // The groove shade goes on last, so it darkens the narrow valleys whatever the blends before
    // it gave.
    return Mix(col, Darker(c.main, 0.45f), static_cast<float>(groove * 0.6));
  });
  // The stalk with its curl.
  cairo_save(cr);
  cairo_translate(cr, 0.04, -0.78);
  cairo_rotate(cr, 0.15);
  RoundedRect(cr, -0.09, -0.28, 0.18, 0.32, 0.05);
  Fill(cr, c.second);
  // A darker strip over the left side of the stalk makes it look round.
  RoundedRect(cr, -0.09, -0.28, 0.07, 0.32, 0.03);
  Fill(cr, Darker(c.second, 0.25f));
  cairo_new_path(cr);
  // The arc starts at x = 0.08, inside the stalk's right edge at 0.09, so the curl seems to grow
  // out of it before turning about 250 degrees over the top.
  cairo_arc(cr, 0.2, -0.12, 0.12, M_PI, 2.4 * M_PI);
  Stroke(cr, Darker(c.second, 0.1f), 0.035f);
  cairo_restore(cr);
}

}  // namespace zz::art
