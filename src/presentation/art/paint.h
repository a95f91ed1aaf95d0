// The art's drawing kit over cairo: a picture being drawn (Canvas), colour helpers, common
// shapes, a small fixed-seed generator for scattered details, and per-pixel fields.
//
//   Canvas c(128, 128);                  // transparent, pixels
//   cairo_t* cr = c.cr();
//   paint::Fill(cr, paint::Hex(0xFFD23F));
//   Picture p = c.Finish(info);          // straight RGBA, ready for the image library
#pragma once

#include "engine/core/math.h"
#include "engine/render/image_library.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zz::art {

// A finished picture, not yet in a library.
struct Picture {
  std::string name;
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<uint8_t> rgba;  // straight alpha, top row first
  PictureInfo info;
};

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels so far as a picture (the canvas stays usable).
  Picture Finish(std::string name, const PictureInfo& info);

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

namespace paint {

// 0xRRGGBB, opaque.
constexpr Color Hex(uint32_t rgb, float alpha = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}
constexpr Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
constexpr Color Lighter(Color c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
constexpr Color Darker(Color c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }
constexpr Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
constexpr Color Grey(float v, float alpha = 1) { return {v, v, v, alpha}; }

void Set(cairo_t* cr, Color c);
void Fill(cairo_t* cr, Color c);            // fills the current path
void Stroke(cairo_t* cr, Color c, float width);
void AddStop(cairo_pattern_t* p, double offset, Color c);

// Paths (added to the current path, not drawn).
void Circle(cairo_t* cr, double x, double y, double r);
void Ellipse(cairo_t* cr, double x, double y, double rx, double ry, double angleRadians = 0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A bar with round ends, from (x, y) w wide and h high.
void Capsule(cairo_t* cr, double x, double y, double w, double h);
// A star of `points` points between radii `outer` and `inner`, one point straight up.
void Star(cairo_t* cr, double x, double y, double outer, double inner, int points,
          double rotationRadians = 0);
// A heart of height ~2 r centred at (x, y).
void Heart(cairo_t* cr, double x, double y, double r);

// A soft round glow: `c` at the centre fading to transparent at radius r.
void Glow(cairo_t* cr, double x, double y, double r, Color c, double solidShare = 0);

// A small fixed-seed generator, so scattered details land in the same places on every run.
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // [lo, hi)
  double Range(double lo, double hi) { return lo + (hi - lo) * (Next() >> 8) * (1.0 / 16777216.0); }

 private:
  uint32_t s_;
};

// Paints a per-pixel field through the current clip: `colorAt(x, y)` gets user-space
// coordinates (the cairo transform at the call) and returns a straight colour; every pixel is
// the average of ss x ss samples (0: 2 x 2 where a user unit spans under 100 pixels, else 1:
// large pictures have small pixels).
void Field(cairo_t* cr, const std::function<Color(double x, double y)>& colorAt, int ss = 0);

}  // namespace paint
}  // namespace zz::art
