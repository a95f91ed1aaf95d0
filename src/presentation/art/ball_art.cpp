/*
 * Turns a table row into a finished picture: the canvas is scaled so that the ball's disc has
 * radius 1, the row's pattern paints inside that clip, shading goes over it and the rim comes
 * last. The footprint, the ball and the outline share one rounding step for their size, so a ball
 * can be laid out without being drawn. The outline keeps the ball's pixels per unit on a larger
 * canvas, which makes the two line up when centred on the same spot.
 */
#include "presentation/art/ball_art.h"

#include "presentation/art/ball_patterns.h"

#include <algorithm>
#include <cmath>

namespace zz::art {

using namespace paint;

namespace {

// Light from the upper left: a darker rim away from it, a soft highlight and a glint.
void ShadeBall(cairo_t* cr) {
  // The inner circle has no radius and sits off centre towards the light, so the darkness gathers
  // at the lower right edge.
  cairo_pattern_t* shadow = cairo_pattern_create_radial(-0.32, -0.38, 0.0, 0, 0, 1.0);
  AddStop(shadow, 0.0, Grey(0, 0));
  AddStop(shadow, 0.55, Grey(0, 0.02f));
  AddStop(shadow, 0.82, Grey(0, 0.16f));
  AddStop(shadow, 1.0, Grey(0, 0.42f));
  cairo_set_source(cr, shadow);
  cairo_paint(cr);
  cairo_pattern_destroy(shadow);

  // Light bounced back from below keeps the lower edge from going flat.
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 0.93, 0.25, 1.9);
  Stroke(cr, Grey(1, 0.10f), 0.06f);

  cairo_save(cr);
  cairo_translate(cr, -0.36, -0.44);
  cairo_rotate(cr, -0.65);
  cairo_scale(cr, 1.0, 0.68);
  cairo_pattern_t* hi = cairo_pattern_create_radial(0, 0, 0, 0, 0, 0.4);
  AddStop(hi, 0, Grey(1, 0.55f));
  AddStop(hi, 0.5, Grey(1, 0.22f));
  AddStop(hi, 1, Grey(1, 0));
  cairo_set_source(cr, hi);
  Circle(cr, 0, 0, 0.4);
  cairo_fill(cr);
  cairo_pattern_destroy(hi);
  cairo_restore(cr);
  Glow(cr, -0.42, -0.5, 0.1, Grey(1, 0.8f), 0.25);
}

}  // namespace

// A negative scale counts as 0. Scale 1.5 gives 192, while 0.05 gives 6.4, which rounds to 6 and
// is raised to 8.
int BallPixelSize(float pixelScale) {
  return std::max(8, static_cast<int>(std::lround(kBallPixels * std::max(pixelScale, 0.0f))));
}

PictureFootprint BallFootprint(float pixelScale) {
  PictureFootprint f;
  f.width = f.height = BallPixelSize(pixelScale);
  f.info.pixelsPerUnit = static_cast<float>(f.width);
  return f;
}

Picture DrawBall(const BallTableRow& row, float pixelScale, std::string name) {
  const PictureFootprint footprint = BallFootprint(pixelScale);
  const int px = footprint.width;
  Canvas canvas(px, px);
  cairo_t* cr = canvas.cr();
  const double radius = px * 0.5 * kBallDiscShare;
  cairo_translate(cr, px * 0.5, px * 0.5);
  cairo_scale(cr, radius, radius);

  // Patterns leave state such as round line caps behind; the restore drops it together with the
  // clip.
  cairo_save(cr);
  Circle(cr, 0, 0, 1);
  cairo_clip(cr);
  const BallColors colors{row.colors[0], row.colors[1], row.colors[2]};
  BallPattern pattern = FindBallPattern(row.pattern);
  (pattern ? pattern : PatternSolid)(cr, colors);
  ShadeBall(cr);
  cairo_restore(cr);

  // A fine dark rim so light balls stand out on light backgrounds.
  Circle(cr, 0, 0, 1 - 0.012);
  Stroke(cr, Grey(0, 0.22f), 0.024f);

  return canvas.Finish(std::move(name), footprint.info);
}

Picture DrawBallOutline(float pixelScale, std::string name) {
  const int ball = BallPixelSize(pixelScale);
  const int px = static_cast<int>(std::lround(ball * kBallOutlineShare));
  Canvas canvas(px, px);
  cairo_t* cr = canvas.cr();
  const double r = ball * 0.5 * kBallDiscShare;  // the ball's edge, pixels
  const double width = r * 0.1;
  cairo_translate(cr, px * 0.5, px * 0.5);
  // A soft glow outside the ring, the ring itself hugging the ball.
  cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, r, 0, 0, px * 0.5);
  AddStop(glow, 0, Grey(1, 0.5f));
  AddStop(glow, 1, Grey(1, 0));
  cairo_set_source(cr, glow);
  Circle(cr, 0, 0, px * 0.5);
  // With both circles in one path, the even-odd rule fills just the band between them and leaves
  // the ball's area clear.
  Circle(cr, 0, 0, r);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // Half a line width outwards puts the ring's inner edge exactly on the ball's edge: for a 128
  // pixel ball it covers 61.44 to about 67.6 pixels from the centre.
  Circle(cr, 0, 0, r + width * 0.5);
  Stroke(cr, Grey(1), static_cast<float>(width));

  PictureInfo info;
  info.pixelsPerUnit = static_cast<float>(ball);
  return canvas.Finish(std::move(name), info);
}

}  // namespace zz::art
