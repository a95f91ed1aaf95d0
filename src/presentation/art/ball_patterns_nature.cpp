// Ball designs of the sky and the elements: galaxy, planet, star, moon, earth, sun, flower,
// snowflake, lightning, lava and bubble.
#include "presentation/art/ball_patterns.h"
#include "presentation/art/paint.h"

#include <cmath>

namespace zz::art {

using namespace paint;

namespace {

void Sparkle(cairo_t* cr, double x, double y, double r, Color c) {
  // Four points with an inner radius of 0.22 r make thin spikes. The half-transparent glow goes
  // over them and softens the centre.
  Star(cr, x, y, r, r * 0.22, 4);
  Fill(cr, c);
  Glow(cr, x, y, r * 0.9, WithAlpha(c, 0.5f));
}

}  // namespace

void PatternGalaxy(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    const double a = std::atan2(y, x);
    // The absolute sine repeats every half turn, which gives two arms; arm is 0 along the ridge of
    // each. The 0.08 keeps the logarithm finite at the centre.
    const double arm = std::fabs(std::sin(a - std::log(r + 0.08) * 2.6));
    const double dust = Fbm3(x * 3, y * 3, 0.5, 3, 21);
    // Cubing narrows the arms, the exponential dims them outwards and the dust makes them patchy.
    // The next line adds a bright core that is 0.9 at the centre and about 0.34 at r = 0.17.
    double glow = std::pow(1 - arm, 3) * std::exp(-r * 1.6) * (0.6 + 0.8 * dust);
    glow += std::exp(-r * r / 0.03) * 0.9;
    // Brightness is coloured in two stages: up to about 0.77 it moves from c.main to c.second, and
    // above 0.75 it turns towards c.detail. A glow of 1 is therefore full c.second mixed halfway
    // to c.detail.
    Color col = Mix(c.main, c.second, static_cast<float>(std::min(glow * 1.3, 1.0)));
    if (glow > 0.75) col = Mix(col, c.detail, static_cast<float>(std::min((glow - 0.75) * 2, 1.0)));
    return col;
  });
  // Stars are scattered over the whole square around the ball, so some land in its corners,
  // outside the unit circle. The seed fixes the layout, and a change in the number or order of
  // draws shifts the stars that follow.
  Scatter rng(6);
  for (int i = 0; i < 46; ++i) {
    const double x = rng.Range(-1, 1), y = rng.Range(-1, 1), s = rng.Range(0.008, 0.025);
    Circle(cr, x, y, s);
    Fill(cr, WithAlpha(c.detail, static_cast<float>(rng.Range(0.5, 1))));
  }
  Sparkle(cr, 0.5, -0.45, 0.11, c.detail);
  Sparkle(cr, -0.55, 0.5, 0.08, c.detail);
}

void PatternPlanet(cairo_t* cr, const BallColors& c) {
  const Color bands[4] = {c.main, c.second, c.detail, Mix(c.main, c.second, 0.5f)};
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.35, 0, p)) return c.main;
    // Three whole waves of longitude make the ripple close on itself round the planet; the p.y
    // term slants it so that the bands do not all wave in step.
    const double lat = Latitude(p) + 0.06 * std::sin(Longitude(p) * 3 + p.y * 9);
    // Latitude maps to 0 through 7, about seven bands that cycle through four colours. For v = 2.9
    // the band is 2 and f is 0.9, so the colour is partway from bands[2] to bands[3]. The blend
    // ends at the next band's own colour, so there is no step between them.
    const double v = (lat / (M_PI / 2) + 1) * 3.5;
    const int i = static_cast<int>(v);
    const double f = v - i;
    return Mix(bands[i % 4], bands[(i + 1) % 4], static_cast<float>(SmoothStep(0.75, 1, f)));
  });
  // The great storm.
  Ellipse(cr, 0.32, 0.28, 0.17, 0.09, 0.15);
  Fill(cr, Darker(c.second, 0.1f));
  Ellipse(cr, 0.32, 0.28, 0.1, 0.05, 0.15);
  Fill(cr, Lighter(c.second, 0.2f));
  // The near half of the ring passes in front of the planet and shades it just above.
  auto ring = [&](double rx, double ry) {
    cairo_save(cr);
    cairo_rotate(cr, -0.32);
    // The unit arc becomes an ellipse under this scale. Restoring before the caller strokes keeps
    // the pen round, and the path survives because cairo does not save it with the graphics state.
    // The angles from 0 to pi are the lower half, as y points down.
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0.02, M_PI - 0.02);
    cairo_restore(cr);
  };
  cairo_save(cr);
  // The shadow is the ring's own curve moved up a little. It has to be stroked before the ring so
  // that the ring covers its lower part.
  cairo_translate(cr, 0, -0.07);
  ring(1.28, 0.3);
  Stroke(cr, Grey(0, 0.25f), 0.09f);
  cairo_restore(cr);
  ring(1.32, 0.31);
  Stroke(cr, WithAlpha(Lighter(c.detail, 0.35f), 0.95f), 0.07f);
  ring(1.2, 0.27);
  Stroke(cr, WithAlpha(Mix(c.detail, c.main, 0.4f), 0.9f), 0.05f);
}

void PatternStar(cairo_t* cr, const BallColors& c) {
  Set(cr, c.main);
  cairo_paint(cr);
  // A burst of rays behind the star.
  for (int i = 0; i < 16; ++i) {
    // Rays are half as wide as their spacing, which leaves equal gaps of c.main. Their length of
    // 1.5 takes them past the corners of the unit square, about 1.41 from the middle.
    const double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 1.5 * std::cos(a0), 1.5 * std::sin(a0));
    cairo_line_to(cr, 1.5 * std::cos(a1), 1.5 * std::sin(a1));
    cairo_close_path(cr);
  }
  Fill(cr, WithAlpha(Lighter(c.main, 0.35f), 0.5f));
  // A bevelled star: each point's two faces lit differently.
  const double outer = 0.78, inner = 0.33;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 2 * M_PI / 5;
    // The neighbouring inner corners lie 36 degrees either side of the tip, so two triangles from
    // the centre make up one point of the star.
    const double al = a - M_PI / 5, ar = a + M_PI / 5;
    const double tx = outer * std::cos(a), ty = outer * std::sin(a) + 0.04;
    for (int face = 0; face < 2; ++face) {
      const double b = face == 0 ? al : ar;
      cairo_move_to(cr, 0, 0.04);
      cairo_line_to(cr, tx, ty);
      cairo_line_to(cr, inner * std::cos(b), inner * std::sin(b) + 0.04);
      cairo_close_path(cr);
      // Light comes from the upper left, at -2.3 radians, and the faces are treated as turned 0.6
      // either way from the tip. For the top point the left face gets lit of about 1.0 and the
      // right about 0.62.
      const double lit = 0.5 + 0.5 * std::cos((a + (face == 0 ? -0.6 : 0.6)) + 2.3);
      Fill(cr, Mix(c.second, c.detail, static_cast<float>(0.15 + 0.75 * lit)));
    }
  }
  // The outline repeats the centre offset, radii and point count of the faces; change them
  // together or it drifts off the star.
  Star(cr, 0, 0.04, outer, inner, 5);
  Stroke(cr, Darker(c.second, 0.15f), 0.03f);
}

void PatternMoon(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0, 0, p)) return c.main;
    const double maria = Fbm3(p.x * 1.8 + 3, p.y * 1.8, p.z * 1.8, 4, 5);
    const double grain = Noise3(p.x * 20, p.y * 20, p.z * 20, 9);
    // Dark plains fade in over a narrow range of the noise, so they have soft but definite shores.
    // Fine grain is then mixed on top at no more than a quarter strength per unit of noise.
    Color col = Mix(c.main, c.second, static_cast<float>(SmoothStep(0.5, 0.62, maria) * 0.8));
    return Mix(col, c.detail, static_cast<float>(grain * 0.25));
  });
  struct Crater {
    double x, y, r;
  };
  const Crater craters[] = {{-0.35, -0.3, 0.2}, {0.38, -0.05, 0.15}, {0.05, 0.45, 0.24},
                            {-0.55, 0.35, 0.11}, {0.58, 0.52, 0.1},  {0.2, -0.62, 0.09},
                            {-0.1, 0.05, 0.08},  {-0.72, -0.05, 0.07}, {0.62, -0.5, 0.06}};
  for (const Crater& k : craters) {
    const double d = std::sqrt(k.x * k.x + k.y * k.y);
    // This is the foreshortening of a circle lying on a sphere. The crater at (0.58, 0.52) has d
    // squared of about 0.61 and is squeezed to 0.63 of its width. The floor of 0.05 keeps the root
    // real and the scale above zero for a crater placed near or beyond the rim.
    const double squash = std::sqrt(std::max(0.05, 1 - d * d));  // flatter towards the rim
    const double ang = std::atan2(k.y, k.x);
    cairo_save(cr);
    cairo_translate(cr, k.x, k.y);
    // Turning the axes to point away from the ball's centre makes the squeeze in x act along the
    // radius. The order matters: scaling first would flatten craters along the ball's x axis
    // instead.
    cairo_rotate(cr, ang);
    cairo_scale(cr, squash, 1);
    Circle(cr, 0, 0, k.r);
    Fill(cr, Darker(c.second, 0.08f));
    // The slightly smaller, shifted floor leaves a dark wall that is thicker on one side than on
    // the other.
    Circle(cr, 0.012, 0.012, k.r * 0.82);
    Fill(cr, Mix(c.second, c.main, 0.35f));
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, k.r, M_PI * 0.9, M_PI * 1.9);
    Stroke(cr, WithAlpha(c.detail, 0.85f), static_cast<float>(k.r * 0.18));
    cairo_restore(cr);
  }
}

void PatternEarth(cairo_t* cr, const BallColors& c) {
  const Color deep = Darker(c.main, 0.25f);
  const Color land = c.second, hills = Darker(c.second, 0.3f), sand = Hex(0xE9D8A6);
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.4, 0.9, p)) return c.main;
    const double n = Fbm3(p.x * 1.6 + 10, p.y * 1.6, p.z * 1.6, 5, 31);
    Color col;
    // One height field decides sea and land. Below 0.53 the water lightens towards the coast, the
    // strip up to 0.545 is sand, and hills start to show above 0.58. So n = 0.54 is beach and n =
    // 0.64 is land mixed halfway with hills.
    if (n > 0.53) {
      col = Mix(land, hills, static_cast<float>(SmoothStep(0.58, 0.7, n)));
      if (n < 0.545) col = sand;
    } else {
      col = Mix(deep, c.main, static_cast<float>(SmoothStep(0.3, 0.53, n)));
    }
    // Noise moves the edge of the ice caps so that it looks ragged. The test comes after land and
    // sea so ice covers both, and clouds are mixed in last so they pass over the ice too.
    if (std::fabs(Latitude(p)) > 1.18 + 0.1 * Noise3(p.x * 6, p.y * 6, p.z * 6, 2)) col = c.detail;
    const double cloud = Fbm3(p.x * 3 - 4, p.y * 5, p.z * 3, 4, 77);
    return Mix(col, c.detail, static_cast<float>(SmoothStep(0.58, 0.75, cloud) * 0.85));
  });
}

void PatternSun(cairo_t* cr, const BallColors& c) {
  // The corona with its flames, then the bright disc with its granules.
  cairo_pattern_t* corona = cairo_pattern_create_radial(0, 0, 0.6, 0, 0, 1);
  AddStop(corona, 0, c.main);
  AddStop(corona, 1, c.second);
  cairo_set_source(cr, corona);
  cairo_paint(cr);
  cairo_pattern_destroy(corona);
  for (int layer = 0; layer < 2; ++layer) {
    const int points = 14;
    // The second layer is turned by half the spacing between flames, so its shorter tips stand in
    // the gaps of the first.
    const double rot = layer * M_PI / points;
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
      const double a = rot + i * M_PI / points;
      // Even vertices are tips and odd ones valleys. The valleys at 0.7 lie just inside the disc
      // of radius 0.72, which hides the flames' roots.
      const double r = i % 2 == 0 ? (layer == 0 ? 1.02 : 0.92) : 0.7;
      const double x = r * std::cos(a), y = r * std::sin(a);
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Set(cr, layer == 0 ? Mix(c.main, c.second, 0.45f) : Lighter(c.main, 0.15f));
    cairo_fill(cr);
  }
  cairo_pattern_t* disc = cairo_pattern_create_radial(-0.12, -0.15, 0.05, 0, 0, 0.74);
  AddStop(disc, 0, c.detail);
  AddStop(disc, 0.7, Lighter(c.main, 0.2f));
  AddStop(disc, 1, c.main);
  cairo_set_source(cr, disc);
  Circle(cr, 0, 0, 0.72);
  cairo_fill(cr);
  cairo_pattern_destroy(disc);
  Scatter rng(25);
  for (int i = 0; i < 34; ++i) {
    // The square root spreads the granules evenly by area; without it they would crowd at the
    // centre. The farthest centre, 0.62, plus the largest radius, 0.07, is 0.69, still inside the
    // disc.
    const double a = rng.Range(0, 2 * M_PI), r = std::sqrt(rng.Range(0, 1)) * 0.62;
    Circle(cr, r * std::cos(a), r * std::sin(a), rng.Range(0.03, 0.07));
    Fill(cr, WithAlpha(c.detail, 0.35f));
  }
  Circle(cr, 0, 0, 0.72);
  Stroke(cr, WithAlpha(c.second, 0.5f), 0.03f);
}

void PatternFlower(cairo_t* cr, const BallColors& c) {
  Set(cr, c.detail);
  cairo_paint(cr);
  for (int layer = 0; layer < 2; ++layer) {
    const int petals = layer == 0 ? 8 : 6;
    const double len = layer == 0 ? 0.62 : 0.42, wid = layer == 0 ? 0.3 : 0.24;
    const Color fill = layer == 0 ? c.main : Lighter(c.main, 0.35f);
    for (int i = 0; i < petals; ++i) {
      const double a = i * 2 * M_PI / petals + layer * 0.3;
      cairo_save(cr);
      cairo_rotate(cr, a);
      // Rotating before moving sends the petal out along its own direction with its long axis on
      // the radius.
      cairo_translate(cr, len, 0);
      // The ellipse reaches back to 0.22 of len from the middle, about 0.14 for the outer petals
      // and 0.09 for the inner. Both are less than 0.24, so the centre disc covers where the
      // petals meet.
      Ellipse(cr, 0, 0, len * 0.78, wid);
      Fill(cr, fill);
      Ellipse(cr, 0, 0, len * 0.78, wid);
      Stroke(cr, Darker(c.main, 0.18f), 0.02f);
      cairo_move_to(cr, -len * 0.6, 0);
      cairo_line_to(cr, len * 0.5, 0);
      Stroke(cr, WithAlpha(Darker(c.main, 0.2f), 0.6f), 0.018f);
      cairo_restore(cr);
    }
  }
  Circle(cr, 0, 0, 0.24);
  Fill(cr, c.second);
  Scatter rng(26);
  for (int i = 0; i < 18; ++i) {
    // Seeds reach at most 0.19 plus their radius of 0.022, which keeps them within the centre
    // disc; the square root spreads them evenly over it.
    const double a = rng.Range(0, 2 * M_PI), r = std::sqrt(rng.Range(0, 1)) * 0.19;
    Circle(cr, r * std::cos(a), r * std::sin(a), 0.022);
    Fill(cr, Darker(c.second, 0.35f));
  }
}

void PatternSnowflake(cairo_t* cr, const BallColors& c) {
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.1, 0, 0, 1);
  AddStop(g, 0, c.detail);
  AddStop(g, 1, c.main);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Both passes lay the same six arms, the first wide and dark, the second narrower and on top.
  // Stroking after the inner loop handles the arms as one shape, so the translucent shadow is no
  // darker where they cross.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 6; ++i) {
      cairo_save(cr);
      cairo_rotate(cr, i * M_PI / 3);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, 0, -0.82);
      for (double at : {0.32, 0.56}) {
        const double len = at < 0.4 ? 0.22 : 0.16;
        for (int s = -1; s <= 1; s += 2) {
          cairo_move_to(cr, 0, -at);
          // Side twigs leave the arm at 60 degrees, the angle between the arms themselves. From
          // 0.32 a twig of 0.22 ends about 0.19 to the side and 0.43 out.
          cairo_line_to(cr, s * len * std::sin(M_PI / 3), -at - len * std::cos(M_PI / 3));
        }
      }
      cairo_restore(cr);
    }
    if (pass == 0)
      Stroke(cr, WithAlpha(Darker(c.main, 0.25f), 0.5f), 0.13f);  // a soft shadow under the arms
    else
      Stroke(cr, c.second, 0.075f);
  }
  Star(cr, 0, 0, 0.15, 0.13, 6, M_PI / 6);
  Fill(cr, c.second);
  Scatter rng(35);
  for (int i = 0; i < 24; ++i) {
    Circle(cr, rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(0.01, 0.025));
    Fill(cr, WithAlpha(c.second, 0.8f));
  }
}

void PatternLightning(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    const double cloud = Fbm3(x * 2.2, y * 2.2, 4.1, 4, 13);
    return Mix(c.main, c.detail, static_cast<float>(SmoothStep(0.35, 0.8, cloud)));
  });
  const double bolt[][2] = {{0.18, -1.0}, {-0.32, 0.05}, {-0.02, 0.05}, {-0.22, 1.0},
                            {0.36, -0.18}, {0.06, -0.18}, {0.32, -1.0}};
  Glow(cr, 0, 0, 0.95, WithAlpha(c.second, 0.45f));
  // Cairo drops the path after a plain fill or stroke, so the bolt is laid afresh for the dark
  // edge, the body and the bright outline. They go in that order because the body covers the inner
  // half of the wide dark stroke.
  auto path = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, bolt[0][0], bolt[0][1]);
    for (const auto& p : bolt) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
  };
  path();
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Stroke(cr, WithAlpha(Darker(c.main, 0.3f), 0.6f), 0.1f);
  path();
  Fill(cr, c.second);
  path();
  Stroke(cr, Lighter(c.second, 0.6f), 0.03f);
}

void PatternLavaball(cairo_t* cr, const BallColors& c) {
  constexpr int kPlates = 30;
  Vec3d sites[kPlates];
  Scatter rng(42);
  // Braces evaluate their parts from left to right, so the three draws go to x, y and z in that
  // order and the seed gives the same plates each time.
  for (Vec3d& s : sites) s = Normalize({rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(-1, 1)});
  Field(cr, [&](double x, double y) {
    Vec3d p;
    if (!SpherePoint(x, y, 0.2, 0.3, p)) return c.detail;
    double best = -2, second = -2;
    int which = 0;
    for (int i = 0; i < kPlates; ++i) {
      const double d = Dot(p, sites[i]);
      if (d > best) {
        // The old best has to move down to second before it is overwritten; otherwise a site
        // passed later would be lost and the cracks would fall in the wrong place.
        second = best;
        best = d;
        which = i;
      } else if (d > second) {
        second = d;
      }
    }
    const double crack = best - second;  // 0 on the boundary between plates
    // Heat falls off quickly from the crack. On the boundary the pixel is pure c.second; at a
    // difference of 0.02 heat is about 0.47, so the crust is a little under 60 per cent covered by
    // molten colour that is mostly c.main.
    const double heat = std::exp(-crack * 38);
    const double rough = Noise3(p.x * 14, p.y * 14, p.z * 14, 3);
    Color crust = Mix(c.detail, Darker(c.detail, 0.45f), static_cast<float>(rough * 0.7 + (which % 3) * 0.1));
    Color molten = Mix(c.main, c.second, static_cast<float>(std::exp(-crack * 90)));
    return Mix(crust, molten, static_cast<float>(std::min(1.0, heat * 1.25)));
  });
}

void PatternBubble(cairo_t* cr, const BallColors& c) {
  Field(cr, [&](double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    const double a = std::atan2(y, x);
    Color col = Mix(Lighter(c.main, 0.45f), c.main, static_cast<float>(SmoothStep(0.1, 0.85, r)));
    // A soap film's colours shimmer round the rim.
    const double film = SmoothStep(0.7, 0.98, r);
    const Color sheen[3] = {Hex(0xFFB3E6), Hex(0xB3E5FF), Hex(0xFFF3B3)};
    // One turn of the angle adds exactly 3, the length of the colour cycle, so the sheen has no
    // seam. The added 3 keeps fmod's input positive. With a = 0 and r = 0.9 the sum is 4.8, t is
    // 1.8, and the colour lies 80 per cent of the way from sheen[1] to sheen[2].
    const double t = std::fmod(a / (2 * M_PI) * 3 + 3 + r * 2, 3.0);
    const int i = static_cast<int>(t);
    const Color irid = Mix(sheen[i % 3], sheen[(i + 1) % 3], static_cast<float>(t - i));
    col = Mix(col, irid, static_cast<float>(film * 0.55));
    return Mix(col, c.detail, static_cast<float>(SmoothStep(0.9, 1.0, r) * 0.6));
  });
  // The window reflection and a small second glint.
  cairo_save(cr);
  cairo_rotate(cr, -0.75);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 0.74, M_PI * 1.18, M_PI * 1.62);
  // Running the inner arc backwards joins the two ends into a curved strip. Drawn forwards, it
  // would make the outline cross itself.
  cairo_arc_negative(cr, 0, 0, 0.6, M_PI * 1.62, M_PI * 1.18);
  cairo_close_path(cr);
  cairo_restore(cr);
  Fill(cr, WithAlpha(c.second, 0.85f));
  Circle(cr, 0.5, 0.52, 0.07);
  Fill(cr, WithAlpha(c.second, 0.7f));
  Circle(cr, -0.18, -0.62, 0.05);
  Fill(cr, WithAlpha(c.second, 0.9f));
}

}  // namespace zz::art
