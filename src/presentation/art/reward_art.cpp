#include "presentation/art/reward_art.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zz::art {

using namespace paint;

namespace {

constexpr Color kWood = Hex(0xA0602E), kWoodDark = Hex(0x6B3818), kWoodInside = Hex(0x3A1D0C);
constexpr Color kGold = Hex(0xF5B935), kGoldDark = Hex(0xB9781A), kGoldLight = Hex(0xFFE38A);
constexpr double kChestW = 440, kChestH = 420;
// The chest is drawn in 440 x 420 design units and shown this much larger.
constexpr float kChestEnlarge = 1.35f;

// A picture of w x h design units drawn `enlarge` times larger, at 100 x `scale` pixels per unit.
PictureFootprint Footprint(double w, double h, float scale, float enlarge = 1) {
  PictureFootprint f;
  const float s = scale * enlarge;
  f.width = std::max(1, static_cast<int>(std::lround(w * s)));
  f.height = std::max(1, static_cast<int>(std::lround(h * s)));
  f.info.pixelsPerUnit = 100 * scale;
  return f;
}

struct Art {
  PictureFootprint footprint;
  Canvas canvas;
  Art(double w, double h, float scale, float enlarge = 1)
      : footprint(Footprint(w, h, scale, enlarge)), canvas(footprint.width, footprint.height) {
    cairo_scale(canvas.cr(), canvas.width() / w, canvas.height() / h);
  }
  Picture Finish(std::string name) { return canvas.Finish(std::move(name), footprint.info); }
};

void VerticalGradient(cairo_t* cr, double y0, double y1, Color top, Color bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(p, 0, top);
  AddStop(p, 1, bottom);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Coin(cairo_t* cr, double x, double y, double r) {
  Circle(cr, x, y, r);
  Fill(cr, kGoldDark);
  Circle(cr, x, y - r * 0.08, r * 0.9);
  Fill(cr, kGold);
  Circle(cr, x, y - r * 0.08, r * 0.58);
  Stroke(cr, kGoldLight, static_cast<float>(r * 0.14));
}

// The body of the chest: wood, two gold bands and a gold rim; its top edge is y = 220.
void ChestBody(cairo_t* cr) {
  RoundedRect(cr, 50, 220, 340, 170, 18);
  VerticalGradient(cr, 220, 390, kWood, kWoodDark);
  for (double x : {110.0, 300.0}) {
    cairo_rectangle(cr, x, 220, 30, 170);
    VerticalGradient(cr, 220, 390, kGold, kGoldDark);
  }
  RoundedRect(cr, 50, 220, 340, 170, 18);
  Stroke(cr, kGoldDark, 8);
}

// The lid's shape, closed: a low dome from y = 130 to the body's top at 222.
void LidPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 46, 222);
  cairo_line_to(cr, 46, 190);
  cairo_curve_to(cr, 46, 120, 394, 120, 394, 190);
  cairo_line_to(cr, 394, 222);
  cairo_close_path(cr);
}

void Lid(cairo_t* cr, bool inside) {
  LidPath(cr);
  if (inside) {
    VerticalGradient(cr, 130, 222, kWoodInside, kWoodDark);
  } else {
    VerticalGradient(cr, 130, 222, Lighter(kWood, 0.15f), kWood);
    for (double x : {110.0, 300.0}) {
      cairo_save(cr);
      LidPath(cr);
      cairo_clip(cr);
      cairo_rectangle(cr, x, 100, 30, 130);
      VerticalGradient(cr, 130, 222, kGoldLight, kGold);
      cairo_restore(cr);
    }
  }
  LidPath(cr);
  Stroke(cr, kGoldDark, 8);
}

void Lock(cairo_t* cr) {
  RoundedRect(cr, 192, 200, 56, 66, 12);
  VerticalGradient(cr, 200, 266, kGoldLight, kGoldDark);
  Circle(cr, 220, 226, 8);
  Fill(cr, kWoodInside);
  cairo_rectangle(cr, 217, 230, 6, 18);
  Fill(cr, kWoodInside);
}

// The open lid seen from the front: its dark inside stands up behind the mouth, `h` high.
void OpenLid(cairo_t* cr, double h) {
  auto path = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 52, 212);
    cairo_line_to(cr, 40, 212 - h * 0.7);
    cairo_curve_to(cr, 40, 212 - h * 1.1, 400, 212 - h * 1.1, 400, 212 - h * 0.7);
    cairo_line_to(cr, 388, 212);
    cairo_close_path(cr);
  };
  path();
  VerticalGradient(cr, 212 - h, 212, kWoodDark, kWoodInside);
  path();
  Stroke(cr, kGold, 10);
}

void MouthAndCoins(cairo_t* cr, double t) {
  Ellipse(cr, 220, 222, 168, 22 + 16 * t);
  Fill(cr, kWoodInside);
  Scatter scatter(7);
  const int coins = static_cast<int>(std::lround(12 * t));
  for (int i = 0; i < coins; ++i) {
    const double x = 90 + scatter.Range(0, 260);
    const double y = 222 - 34 * t * scatter.Range(0.2, 1);
    Coin(cr, x, y, 22);
  }
}

}  // namespace

Picture DrawChestFrame(int index, float scale) {
  const int last = kChestFrameCount - 1;
  const int k = std::clamp(index, 0, last);
  const double t = k / static_cast<double>(last);  // 0 closed, 1 wide open
  Art art(kChestW, kChestH, scale, kChestEnlarge);
  cairo_t* cr = art.canvas.cr();

  Ellipse(cr, 220, 392, 190, 20);  // the shadow
  Fill(cr, Grey(0, 0.28f));
  if (k > 0) Glow(cr, 220, 210, 120 + 80 * t, WithAlpha(kGoldLight, static_cast<float>(0.4 + 0.5 * t)), 0.2);

  if (k * 2 <= last) {
    // Lifting: the lid rises and tips back; light and coins show in the gap.
    if (k > 0) MouthAndCoins(cr, t * 0.6);
    ChestBody(cr);
    cairo_save(cr);
    cairo_translate(cr, 220, 222 - 50 * t);
    cairo_rotate(cr, -0.12 * t);
    cairo_scale(cr, 1, 1 - 0.5 * t);
    cairo_translate(cr, -220, -222);
    Lid(cr, false);
    cairo_restore(cr);
    if (k == 0) Lock(cr);
  } else {
    // Open: the lid stands behind, the coins heap up in the mouth.
    OpenLid(cr, 60 + 70 * t);
    MouthAndCoins(cr, t);
    ChestBody(cr);
  }
  if (k == last) {
    for (auto [x, y, r] : {std::tuple{90.0, 70.0, 18.0}, {350.0, 60.0, 22.0}, {230.0, 24.0, 14.0}}) {
      Star(cr, x, y, r, r * 0.35, 4);
      Fill(cr, Grey(1, 0.95f));
    }
  }
  return art.Finish(ChestFrameName(index));  // pixels per unit of `scale`: shown enlarged
}

namespace {

Picture Gift(float scale) {
  Art art(160, 160, scale);
  cairo_t* cr = art.canvas.cr();
  auto box = [&] {
    cairo_new_path(cr);
    RoundedRect(cr, 26, 70, 108, 76, 10);    // the box
    RoundedRect(cr, 18, 50, 124, 30, 8);     // its lid
  };
  cairo_save(cr);
  cairo_translate(cr, 0, 4);
  box();
  Fill(cr, Grey(0, 0.25f));
  cairo_restore(cr);
  box();
  Fill(cr, Grey(1));
  // The ribbon, cut out in a light grey, and its bow.
  cairo_rectangle(cr, 70, 50, 20, 96);
  Fill(cr, Grey(0.78f));
  cairo_rectangle(cr, 18, 78, 124, 4);
  Fill(cr, Grey(0.85f));
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, 80, 48);
    cairo_scale(cr, side, 1);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 12, -30, 46, -34, 40, -12);
    cairo_curve_to(cr, 36, 0, 14, 2, 0, 0);
    cairo_close_path(cr);
    Fill(cr, Grey(1));
    cairo_restore(cr);
  }
  Circle(cr, 80, 46, 9);
  Fill(cr, Grey(0.78f));
  return art.Finish(std::string(kIconGift));
}

Picture Video(float scale) {
  // A film camera: the body and its lens cone.
  Art art(128, 96, scale);
  cairo_t* cr = art.canvas.cr();
  RoundedRect(cr, 6, 18, 82, 62, 14);
  Fill(cr, Grey(1));
  cairo_new_path(cr);
  cairo_move_to(cr, 92, 40);
  cairo_line_to(cr, 122, 22);
  cairo_line_to(cr, 122, 76);
  cairo_line_to(cr, 92, 58);
  cairo_close_path(cr);
  Fill(cr, Grey(1));
  Circle(cr, 30, 49, 9);
  Fill(cr, Grey(0.7f));
  return art.Finish(std::string(kIconVideo));
}

Picture Rays(float scale) {
  Art art(600, 600, scale);
  cairo_t* cr = art.canvas.cr();
  cairo_pattern_t* p = cairo_pattern_create_radial(300, 300, 40, 300, 300, 300);
  AddStop(p, 0, WithAlpha(kGoldLight, 0.9f));
  AddStop(p, 1, WithAlpha(kGoldLight, 0));
  constexpr int kRays = 12;
  for (int i = 0; i < kRays; ++i) {
    const double a = i * 2 * M_PI / kRays;
    cairo_move_to(cr, 300, 300);
    cairo_arc(cr, 300, 300, 300, a, a + M_PI / kRays);
    cairo_close_path(cr);
  }
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  return art.Finish(std::string(kChestRays));
}

}  // namespace

Picture DrawRewardIcon(std::string_view name, float scale) {
  if (name == kIconGift) return Gift(scale);
  if (name == kIconVideo) return Video(scale);
  return Rays(scale);
}

void AppendRewardJobs(std::vector<ArtJob>& jobs, float scale) {
  for (std::string_view name : {kIconGift, kIconVideo})
    jobs.push_back({std::string(name), [name, scale] { return OnePicture(DrawRewardIcon(name, scale)); }});
  // The chest and its rays are large and show only while the chest opens: drawn on demand.
  jobs.push_back({std::string(kChestRays), [scale] { return OnePicture(DrawRewardIcon(kChestRays, scale)); },
                  Footprint(600, 600, scale)});
  for (int i = 0; i < kChestFrameCount; ++i)
    jobs.push_back({ChestFrameName(i), [i, scale] { return OnePicture(DrawChestFrame(i, scale)); },
                    Footprint(kChestW, kChestH, scale, kChestEnlarge)});
}

}  // namespace zz::art
