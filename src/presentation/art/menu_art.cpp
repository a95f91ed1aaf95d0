/*
 * Draws the menus' two logos and their white icons as vector shapes on a cairo canvas and packs
 * each one as a named Picture. Every drawing starts with an Art, whose context is already scaled,
 * so the shape functions work in fixed design coordinates whatever the pixel scale. Icon picks the
 * shapes by name and lays a slash over the "off" variants. The same drawing code is reached
 * directly through DrawMenuPicture or later through the jobs that AppendMenuJobs queues.
 */
#include "presentation/art/menu_art.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zz::art {

using namespace paint;

namespace {

constexpr double kIcon = 128;  // design size of every icon
constexpr Color kWhite = Grey(1);
// Base stroke width in design units; shapes multiply it by 0.6 to 1.2, so changing it thickens the
// stroked parts of all icons together.
constexpr float kLine = 11;

// A canvas with a context in design units. The pixel size is rounded and kept to at least 1, so
// the context is scaled by the real size over the design size, not by `scale`: an icon at 0.3 gets
// 38 pixels for 38.4, and a factor of 38 / 128.
struct Art {
  Canvas canvas;
  Art(double w, double h, float scale)
      : canvas(std::max(1, static_cast<int>(std::lround(w * scale))), std::max(1, static_cast<int>(std::lround(h * scale)))) {
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, canvas.width() / w, canvas.height() / h);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  }
  Picture Finish(std::string_view name, float scale) {
    PictureInfo info;
    info.pixelsPerUnit = 100 * scale;
    return canvas.Finish(std::string(name), info);
  }
};

// A bold zigzag: the mark of both logos.
void Zigzag(cairo_t* cr, double x, double y, double w, double h, int turns) {
  // The path starts at the bottom left, and odd points go to the top, so an even `turns` ends at
  // the bottom. It is left open for the caller to stroke.
  cairo_new_path(cr);
  cairo_move_to(cr, x, y + h);
  for (int i = 1; i <= turns; ++i) cairo_line_to(cr, x + w * i / turns, (i % 2) ? y : y + h);
}

// Call this after the glyph is drawn, since it erases part of it. A 26.4 wide stroke is cleared
// first, then the 11 wide white one goes down its middle, leaving a gap of 7.7 on either side that
// keeps the bar apart from the equally white glyph.
void Slash(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 22, 22);
  cairo_line_to(cr, 106, 106);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_line_width(cr, kLine * 2.4);
  cairo_stroke_preserve(cr);
  // Without the return to OVER the white stroke would erase as well.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  Stroke(cr, kWhite, kLine);
}

void Speaker(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 16, 48);
  cairo_line_to(cr, 40, 48);
  cairo_line_to(cr, 68, 22);
  cairo_line_to(cr, 68, 106);
  cairo_line_to(cr, 40, 80);
  cairo_line_to(cr, 16, 80);
  cairo_close_path(cr);
  Fill(cr, kWhite);
}

void Waves(cairo_t* cr) {
  for (double r : {22.0, 40.0}) {
    // cairo_arc joins an existing current point to the arc's start with a line; a fresh path
    // avoids that.
    cairo_new_path(cr);
    cairo_arc(cr, 72, 64, r, -0.8, 0.8);
    Stroke(cr, kWhite, kLine * 0.8f);
  }
}

void Note(cairo_t* cr) {
  Ellipse(cr, 42, 94, 17, 13, -0.4);
  Fill(cr, kWhite);
  Ellipse(cr, 92, 84, 17, 13, -0.4);
  Fill(cr, kWhite);
  cairo_new_path(cr);
  cairo_move_to(cr, 55, 92);
  cairo_line_to(cr, 55, 26);
  cairo_line_to(cr, 105, 16);
  cairo_line_to(cr, 105, 82);
  Stroke(cr, kWhite, kLine * 0.8f);
  cairo_new_path(cr);
  cairo_move_to(cr, 55, 40);
  cairo_line_to(cr, 105, 30);
  Stroke(cr, kWhite, kLine * 1.2f);
}

void Bell(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 20, 96);
  cairo_curve_to(cr, 34, 84, 32, 70, 34, 54);
  cairo_curve_to(cr, 36, 30, 50, 22, 64, 22);
  cairo_curve_to(cr, 78, 22, 92, 30, 94, 54);
  cairo_curve_to(cr, 96, 70, 94, 84, 108, 96);
  cairo_close_path(cr);
  Fill(cr, kWhite);
  Circle(cr, 64, 106, 11);
  Fill(cr, kWhite);
  Circle(cr, 64, 18, 7);
  Fill(cr, kWhite);
}

void Phone(cairo_t* cr, bool shaking) {
  RoundedRect(cr, 42, 16, 44, 96, 10);
  Stroke(cr, kWhite, kLine * 0.8f);
  cairo_new_path(cr);
  cairo_move_to(cr, 58, 98);
  cairo_line_to(cr, 70, 98);
  Stroke(cr, kWhite, kLine * 0.6f);
  if (!shaking) return;
  for (double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    // The marks mirror each other about the centre x = 64: they start at 24 and 104 and zigzag
    // outwards to 16 and 112, clear of the body at 42 to 86.
    const double x = 64 + side * 40;
    cairo_move_to(cr, x, 40);
    cairo_line_to(cr, x + side * 8, 52);
    cairo_line_to(cr, x, 64);
    cairo_line_to(cr, x + side * 8, 76);
    cairo_line_to(cr, x, 88);
    Stroke(cr, kWhite, kLine * 0.6f);
  }
}

void Gear(cairo_t* cr) {
  constexpr int kTeeth = 8;
  cairo_new_path(cr);
  // Sixteen arcs of 22.5 degrees alternate between radius 56 (tooth) and 42 (gap). cairo_arc links
  // each arc to the one before with a straight line, which forms the flanks of the teeth.
  for (int i = 0; i < kTeeth * 2; ++i) {
    const double a0 = (i - 0.5) * M_PI / kTeeth, a1 = (i + 0.5) * M_PI / kTeeth;
    const double r = (i % 2 == 0) ? 56 : 42;
    cairo_arc(cr, 64, 64, r, a0, a1);
  }
  cairo_close_path(cr);
  Circle(cr, 64, 64, 20);
  // The hub circle shares the path with the outline; even-odd makes it a hole whichever way either
  // is wound.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  Fill(cr, kWhite);
}

void Cup(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 34, 18);
  cairo_line_to(cr, 94, 18);
  cairo_curve_to(cr, 94, 62, 82, 78, 64, 78);
  cairo_curve_to(cr, 46, 78, 34, 62, 34, 18);
  cairo_close_path(cr);
  Fill(cr, kWhite);
  for (double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y points down, so pi/2 to 3pi/2 is the left half
    // circle and -pi/2 to pi/2 the right one.
    cairo_arc(cr, 64 + side * 34, 38, 14, side < 0 ? M_PI * 0.5 : -M_PI * 0.5, side < 0 ? M_PI * 1.5 : M_PI * 0.5);
    Stroke(cr, kWhite, kLine * 0.7f);
  }
  cairo_rectangle(cr, 58, 76, 12, 20);
  Fill(cr, kWhite);
  RoundedRect(cr, 38, 96, 52, 16, 5);
  Fill(cr, kWhite);
}

// A lightning bolt.
void Bolt(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 74, 12);
  cairo_line_to(cr, 32, 72);
  cairo_line_to(cr, 60, 72);
  cairo_line_to(cr, 50, 116);
  cairo_line_to(cr, 96, 52);
  cairo_line_to(cr, 68, 52);
  cairo_close_path(cr);
  Fill(cr, kWhite);
}

void Info(cairo_t* cr) {
  Circle(cr, 64, 64, 52);
  Stroke(cr, kWhite, kLine * 0.8f);
  Circle(cr, 64, 38, 8);
  Fill(cr, kWhite);
  RoundedRect(cr, 57, 54, 14, 44, 6);
  Fill(cr, kWhite);
}

void Skip(cairo_t* cr) {
  for (double x : {18.0, 58.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, 26);
    cairo_line_to(cr, x + 40, 64);
    cairo_line_to(cr, x, 102);
    cairo_close_path(cr);
    Fill(cr, kWhite);
  }
  cairo_rectangle(cr, 100, 26, 12, 76);
  Fill(cr, kWhite);
}

// An unknown name draws no shape but still returns a picture under that name. A new icon needs a
// branch here and an entry in kIcons to get a job.
Picture Icon(std::string_view name, float scale) {
  Art art(kIcon, kIcon, scale);
  cairo_t* cr = art.canvas.cr();
  if (name == kIconSettings) {
    Gear(cr);
  } else if (name == kIconSoundOn || name == kIconSoundOff) {
    Speaker(cr);
    if (name == kIconSoundOn) Waves(cr);
    else Slash(cr);
  } else if (name == kIconMusicOn || name == kIconMusicOff) {
    Note(cr);
    if (name == kIconMusicOff) Slash(cr);
  } else if (name == kIconNotifOn || name == kIconNotifOff) {
    Bell(cr);
    if (name == kIconNotifOff) Slash(cr);
  } else if (name == kIconVibrateOn || name == kIconVibrateOff) {
    Phone(cr, name == kIconVibrateOn);
    if (name == kIconVibrateOff) Slash(cr);
  } else if (name == kIconFlashOn || name == kIconFlashOff) {
    Bolt(cr);
    if (name == kIconFlashOff) Slash(cr);
  } else if (name == kIconCup) {
    Cup(cr);
  } else if (name == kIconStar) {
    Star(cr, 64, 68, 56, 24, 5);
    Fill(cr, kWhite);
  } else if (name == kIconInfo) {
    Info(cr);
  } else if (name == kIconSkip) {
    Skip(cr);
  }
  return art.Finish(name, scale);
}

// The maker's mark: a glowing disc with a white zigzag running through it.
Picture MakerLogo(float scale) {
  Art art(360, 360, scale);
  cairo_t* cr = art.canvas.cr();
  Glow(cr, 180, 180, 175, Hex(0x5AD1FF, 0.45f), 0.2);
  Circle(cr, 180, 180, 128);
  // The gradient spans exactly the disc, 180 - 128 = 52 to 180 + 128 = 308.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 52, 0, 308);
  AddStop(p, 0, Hex(0x4F8BFF));
  AddStop(p, 1, Hex(0x7A3CF0));
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  Zigzag(cr, 92, 140, 176, 80, 4);
  Stroke(cr, kWhite, 26);
  return art.Finish(kMakerLogo, scale);
}

// The game's mark over the start screen: a ball at the top of a zigzag climb.
Picture GameLogo(float scale) {
  Art art(640, 260, scale);
  cairo_t* cr = art.canvas.cr();
  Zigzag(cr, 40, 70, 520, 150, 6);
  cairo_save(cr);
  cairo_translate(cr, 0, 8);
  Stroke(cr, Grey(0, 0.3f), 30);
  cairo_restore(cr);
  Zigzag(cr, 40, 70, 520, 150, 6);
  cairo_pattern_t* p = cairo_pattern_create_linear(40, 0, 560, 0);
  AddStop(p, 0, Hex(0xFFD23F));
  AddStop(p, 1, Hex(0xFF4D5C));
  cairo_set_source(cr, p);
  // Stroked with cairo directly because the source is a gradient, not a single colour. The round
  // caps reach 15 beyond its ends at 40 and 560, where cairo extends the end colours.
  cairo_set_line_width(cr, 30);
  cairo_stroke(cr);
  cairo_pattern_destroy(p);
  Circle(cr, 590, 56, 36);
  Fill(cr, kWhite);
  Circle(cr, 578, 44, 11);
  Fill(cr, Grey(1, 0.6f));
  return art.Finish(kGameLogo, scale);
}

constexpr std::string_view kIcons[] = {kIconSettings, kIconSoundOn,   kIconSoundOff,  kIconMusicOn, kIconMusicOff,
                                       kIconNotifOn,  kIconNotifOff,  kIconVibrateOn, kIconVibrateOff, kIconFlashOn, kIconFlashOff, kIconCup,
                                       kIconStar,     kIconInfo,      kIconSkip};

}  // namespace

Picture DrawMenuPicture(std::string_view name, float scale) {
  if (name == kMakerLogo) return MakerLogo(scale);
  if (name == kGameLogo) return GameLogo(scale);
  return Icon(name, scale);
}

void AppendMenuJobs(std::vector<ArtJob>& jobs, float scale) {
  jobs.push_back({std::string(kMakerLogo), [scale] { return OnePicture(MakerLogo(scale)); }});
  jobs.push_back({std::string(kGameLogo), [scale] { return OnePicture(GameLogo(scale)); }});
  // The jobs may run after this function returns, so they capture by value. Copying the view is
  // enough because the names are string literals; a view of a temporary string would dangle.
  for (std::string_view name : kIcons)
    jobs.push_back({std::string(name), [scale, name] { return OnePicture(Icon(name, scale)); }});
}

}  // namespace zz::art
