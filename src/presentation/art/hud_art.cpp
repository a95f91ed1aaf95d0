/*
 * Draws the HUD icons and the plain shapes for bars, panels and frames with cairo. AppendHudJobs
 * makes one job per name, and DrawHudIcon picks the drawing function for it. Apart from the coin,
 * each function opens an Icon, draws in fixed canvas units whatever the scale, and lets Finish
 * attach the size and the slicing borders.
 */
#include "presentation/art/hud_art.h"

#include "presentation/art/art_names.h"
#include "presentation/art/level_art.h"

#include <algorithm>
#include <cmath>

namespace zz::art {

using namespace paint;

namespace {

// The jobs are made from this list in this order. A name added here also needs a branch in
// DrawHudIcon, or it is drawn as the disc.
constexpr std::string_view kIcons[] = {kIconCoin,  kIconProgressMarker, kIconMultiplier,
                                       kIconTapHand, kIconCountdownRing, kIconClose,
                                       kIconBack,  kUiBar,              kUiPanel,
                                       kUiCircle, kUiFrame};

struct Icon {
  Canvas canvas;
  double w, h;
  // w x h canvas units (pixels at scale 1), drawn in those units.
  Icon(double w_, double h_, float scale)
      : canvas(std::max(1, static_cast<int>(std::lround(w_ * scale))), std::max(1, static_cast<int>(std::lround(h_ * scale)))),
        w(w_), h(h_) {
    // The factor comes from the rounded pixel size, so the drawing fills the canvas exactly: 64
    // units at scale 1.3 give 83 pixels and a factor of 83/64.
    cairo_scale(canvas.cr(), canvas.width() / w, canvas.height() / h);
  }
  Picture Finish(std::string_view name, float scale, SpriteBorder border = {}) {
    PictureInfo info;
    // Growing with the scale keeps the picture's size in units the same: 64 canvas units are
    // 64/100 at scale 1 and 128/200 at scale 2.
    info.pixelsPerUnit = 100 * scale;
    info.border = {border.left * scale, border.bottom * scale, border.right * scale, border.top * scale};
    return canvas.Finish(std::string(name), info);
  }
};

// A soft dark edge under white shapes keeps them readable on light backgrounds too.
void Shadowed(cairo_t* cr, float width) {
  // Join and cap are set before cairo_save, so they outlast the restore and still hold for the
  // white stroke the callers draw next.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_save(cr);
  cairo_translate(cr, 0, width * 0.35);
  Stroke(cr, Grey(0, 0.25f), width * 1.5f);
  cairo_restore(cr);
}

Picture ProgressMarker(float scale) {
  // A map pin pointing down onto the progress bar.
  Icon icon(48, 64, scale);
  cairo_t* cr = icon.canvas.cr();
  auto pin = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 60);
    cairo_curve_to(cr, 14, 44, 4, 34, 4, 22);
    cairo_arc(cr, 24, 22, 20, M_PI, 2 * M_PI);
    cairo_curve_to(cr, 44, 34, 34, 44, 24, 60);
    cairo_close_path(cr);
  };
  cairo_save(cr);
  // Cairo places points by the transform in force when they are added, so the shift must come
  // before pin() for the shadow to lie 2 units lower.
  cairo_translate(cr, 0, 2);
  pin();
  Fill(cr, Grey(0, 0.25f));
  cairo_restore(cr);
  pin();
  Fill(cr, Grey(1));
  Circle(cr, 24, 22, 8);
  Fill(cr, Grey(0.72f));
  return icon.Finish(kIconProgressMarker, scale);
}

Picture Multiplier(float scale) {
  Icon icon(128, 80, scale);
  cairo_t* cr = icon.canvas.cr();
  auto glyphs = [&] {
    cairo_new_path(cr);
    // x
    cairo_move_to(cr, 14, 30);
    cairo_line_to(cr, 44, 64);
    cairo_move_to(cr, 44, 30);
    cairo_line_to(cr, 14, 64);
    // 2
    cairo_move_to(cr, 64, 26);
    cairo_curve_to(cr, 68, 10, 104, 8, 106, 26);
    cairo_curve_to(cr, 108, 40, 88, 50, 66, 66);
    cairo_line_to(cr, 110, 66);
  };
  glyphs();
  Shadowed(cr, 14);
  glyphs();
  Stroke(cr, Grey(1), 14);
  return icon.Finish(kIconMultiplier, scale);
}

Picture TapHand(float scale) {
  Icon icon(128, 128, scale);
  cairo_t* cr = icon.canvas.cr();
  // Ripples where the finger touches: arcs above the fingertip.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 2; ++i) {
    cairo_new_path(cr);
    // With y growing downwards these angles lie above the centre, which is the middle of the
    // pointing finger (44 + 17 / 2). The radii are 14 and 23, the outer arc fainter.
    cairo_arc(cr, 52.5, 26, 14 + i * 9, M_PI * 1.15, M_PI * 1.85);
    Stroke(cr, Grey(1, 0.9f - i * 0.35f), 4);
  }
  auto hand = [&] {
    cairo_new_path(cr);
    RoundedRect(cr, 44, 20, 17, 62, 8.5);     // pointing finger
    RoundedRect(cr, 60, 52, 15, 36, 7.5);     // folded fingers
    RoundedRect(cr, 74, 56, 14, 34, 7);
    RoundedRect(cr, 87, 62, 13, 30, 6.5);
    RoundedRect(cr, 44, 70, 56, 44, 14);      // palm
    // Save and restore cover the transform but not the path, so the turned thumb stays part of the
    // hand's outline.
    cairo_save(cr);
    cairo_translate(cr, 50, 96);
    cairo_rotate(cr, -0.8);
    RoundedRect(cr, -7, -30, 14, 36, 7);      // thumb, its base inside the palm
    cairo_restore(cr);
  };
  cairo_save(cr);
  cairo_translate(cr, 0, 3);
  hand();
  Fill(cr, Grey(0, 0.25f));
  cairo_restore(cr);
  hand();
  Set(cr, Grey(1));
  // The finger, palm and thumb shapes overlap; the even-odd rule would cut holes where two of them
  // meet.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  // Knuckle lines.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double x : {60.0, 74.0, 87.0}) {
    cairo_move_to(cr, x + 1, 66);
    cairo_line_to(cr, x + 1, 76);
  }
  Stroke(cr, Grey(0.75f), 2.5f);
  RoundedRect(cr, 47, 24, 11, 9, 4);  // the nail
  Stroke(cr, Grey(0.8f), 2);
  return icon.Finish(kIconTapHand, scale);
}

Picture CountdownRing(float scale) {
  Icon icon(128, 128, scale);
  cairo_t* cr = icon.canvas.cr();
  Circle(cr, 64, 64, 56);
  Stroke(cr, Grey(1), 12);
  return icon.Finish(kIconCountdownRing, scale);
}

Picture Close(float scale) {
  Icon icon(64, 64, scale);
  cairo_t* cr = icon.canvas.cr();
  auto cross = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 16);
    cairo_line_to(cr, 48, 48);
    cairo_move_to(cr, 48, 16);
    cairo_line_to(cr, 16, 48);
  };
  cross();
  Shadowed(cr, 9);
  cross();
  Stroke(cr, Grey(1), 9);
  return icon.Finish(kIconClose, scale);
}

Picture Back(float scale) {
  Icon icon(64, 64, scale);
  cairo_t* cr = icon.canvas.cr();
  auto arrow = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 38, 12);
    cairo_line_to(cr, 18, 32);
    cairo_line_to(cr, 38, 52);
  };
  arrow();
  Shadowed(cr, 10);
  arrow();
  Stroke(cr, Grey(1), 10);
  return icon.Finish(kIconBack, scale);
}

Picture Bar(float scale) {
  Icon icon(64, 32, scale);
  Capsule(icon.canvas.cr(), 1, 1, 62, 30);
  Fill(icon.canvas.cr(), Grey(1));
  // The rounded ends, 15 units from the 1-unit margin, fit inside the 16-unit side borders, so
  // only the straight middle stretches.
  return icon.Finish(kUiBar, scale, {16, 0, 16, 0});
}

Picture Panel(float scale) {
  Icon icon(96, 96, scale);
  RoundedRect(icon.canvas.cr(), 1, 1, 94, 94, 30);
  Fill(icon.canvas.cr(), Grey(1));
  // A corner of radius 30 starting at 1 ends at 31, just inside the 32-unit border, so slicing
  // leaves the corners unstretched.
  return icon.Finish(kUiPanel, scale, {32, 32, 32, 32});
}

// The panel's rounded edge as a ring, for borders drawn over a tile of another colour.
Picture Frame(float scale) {
  Icon icon(96, 96, scale);
  RoundedRect(icon.canvas.cr(), 1, 1, 94, 94, 30);
  // Inset by 8 with a radius 8 smaller, the inner corners share their centres with the outer ones
  // and the ring stays equally thick all round.
  RoundedRect(icon.canvas.cr(), 9, 9, 78, 78, 22);
  // The inner area lies within both shapes, so even-odd leaves it empty.
  cairo_set_fill_rule(icon.canvas.cr(), CAIRO_FILL_RULE_EVEN_ODD);
  Fill(icon.canvas.cr(), Grey(1));
  return icon.Finish(kUiFrame, scale, {32, 32, 32, 32});
}

Picture Disc(float scale) {
  Icon icon(64, 64, scale);
  Circle(icon.canvas.cr(), 32, 32, 31);
  Fill(icon.canvas.cr(), Grey(1));
  return icon.Finish(kUiCircle, scale);
}

}  // namespace

Picture DrawHudIcon(std::string_view name, float scale) {
  if (name == kIconCoin) {
    // The coin of play, larger: 96 canvas units across.
    Picture p = DrawCoin(scale * 96 / kWorldPixelsPerUnit, std::string(kIconCoin), 1.0f);
    // The coin does not pass through Icon::Finish, so the HUD's pixels per unit are set here to
    // match the other icons.
    p.info.pixelsPerUnit = 100 * scale;
    return p;
  }
  if (name == kIconProgressMarker) return ProgressMarker(scale);
  if (name == kIconMultiplier) return Multiplier(scale);
  if (name == kIconTapHand) return TapHand(scale);
  if (name == kIconCountdownRing) return CountdownRing(scale);
  if (name == kIconClose) return Close(scale);
  if (name == kIconBack) return Back(scale);
  if (name == kUiBar) return Bar(scale);
  if (name == kUiPanel) return Panel(scale);
  if (name == kUiFrame) return Frame(scale);
  // Serves kUiCircle and also any name not matched above; there is no error for an unknown name.
  return Disc(scale);
}

void AppendHudJobs(std::vector<ArtJob>& jobs, float scale) {
  // The captured view stays valid because the names are compile-time constants. No footprint is
  // given, so RunArtJobs draws these at once in either mode.
  for (std::string_view name : kIcons)
    jobs.push_back({std::string(name), [name, scale] { return OnePicture(DrawHudIcon(name, scale)); }});
}

}  // namespace zz::art
