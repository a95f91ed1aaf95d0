// The lava and its glow, the finish line and its decoration.
#include "presentation/art/art_names.h"
#include "presentation/art/ball_patterns.h"
#include "presentation/art/level_art.h"

#include <cmath>

namespace zz::art {

using namespace paint;

namespace {

constexpr double kLavaWidth = 16;   // wider than any view of the column; repeats seamlessly
constexpr double kLavaHeight = 4;
constexpr double kLavaSurface = 0.5;  // mean height of the waves below the picture's top
constexpr int kGlowColumns = 16;

struct Units {
  Canvas canvas;
  Units(double w, double h, float scale) : canvas(WorldPixels(w, scale), WorldPixels(h, scale)) {
    cairo_scale(canvas.cr(), canvas.width() / w, canvas.height() / h);
  }
};

// The waves' height below the picture's top at x; periods divide the width, so it repeats.
double Surface(double x) {
  const double k = 2 * M_PI / kLavaWidth;
  return kLavaSurface + 0.12 * std::sin(x * k * 8) + 0.06 * std::sin(x * k * 13 + 1.1) +
         0.04 * std::sin(x * k * 21 + 2.3);
}

}  // namespace

Picture DrawLava(float scale) {
  Units u(kLavaWidth, kLavaHeight, scale);
  cairo_t* cr = u.canvas.cr();
  PictureInfo info;
  info.pixelsPerUnit = kWorldPixelsPerUnit * scale;
  // The top slice (the waves) is drawn once; the depths below it repeat down to any length, so
  // what is drawn there must meet its own repeat.
  const float topPixels = static_cast<float>(std::ceil((kLavaSurface + 0.3) * info.pixelsPerUnit));
  const double slice = topPixels * kLavaHeight / u.canvas.height();
  auto body = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, Surface(0));
    for (int i = 1; i <= 640; ++i) {
      const double x = kLavaWidth * i / 640;
      cairo_line_to(cr, x, Surface(x));
    }
    cairo_line_to(cr, kLavaWidth, kLavaHeight);
    cairo_line_to(cr, 0, kLavaHeight);
    cairo_close_path(cr);
  };
  // Hot and bright at the surface, a steady deeper tone from the bottom of the waves down.
  body();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, kLavaSurface - 0.2, 0, slice);
  AddStop(g, 0, Grey(1));
  AddStop(g, 1, Grey(0.86f));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_save(cr);
  cairo_clip(cr);
  // Slow swirls of cooler lava, each drawn at its place and one width over so the picture
  // repeats sideways without a seam; each lies wholly inside the depths, so their repeats
  // downwards meet without one too.
  Scatter rng(19);
  for (int i = 0; i < 22; ++i) {
    const double r = rng.Range(0.35, 0.8);
    const double x = rng.Range(0, kLavaWidth), y = rng.Range(slice + r, kLavaHeight - r);
    for (double shift : {-kLavaWidth, 0.0, kLavaWidth}) Glow(cr, x + shift, y, r, Grey(0.62f, 0.35f));
  }
  // The glowing skin along the surface.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, Surface(0));
  for (int i = 1; i <= 640; ++i) {
    const double x = kLavaWidth * i / 640;
    cairo_line_to(cr, x, Surface(x));
  }
  Stroke(cr, Grey(1), 0.2f);
  // Bubbles rising to the surface, inside the depths too.
  for (int i = 0; i < 26; ++i) {
    const double r = rng.Range(0.06, 0.16);
    const double x = rng.Range(0.3, kLavaWidth - 0.3);
    const double y = rng.Range(slice + r, kLavaHeight - r);
    Circle(cr, x, y, r);
    Fill(cr, Grey(0.97f, 0.75f));
    Circle(cr, x - r * 0.3, y - r * 0.3, r * 0.35);
    Fill(cr, Grey(1));
  }
  cairo_restore(cr);
  // The node sits on the mean surface; the body hangs below it.
  info.pivot = {0.5f, static_cast<float>(1 - kLavaSurface / kLavaHeight)};
  info.border = {0, 0, 0, topPixels};
  info.wrap = TextureWrap::Repeat;
  return u.canvas.Finish(std::string(kLava), info);
}

Picture DrawLavaGlow(float scale) {
  // The glow starts a little below the surface, behind the troughs of the waves.
  const double W = kLavaWidth, H = 3.5, below = 0.5;
  // It changes only upwards, so a few columns stretched across the lava look the same as a
  // full-width picture (which would take 0.9 MB at scale 1).
  Canvas canvas(kGlowColumns, WorldPixels(H, scale));
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, canvas.width() / W, canvas.height() / H);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, H, 0, 0);
  for (int i = 0; i <= 8; ++i) {
    const double t = i / 8.0;  // 0 at the bottom
    const double up = std::max(0.0, (t * H - below) / (H - below));
    AddStop(g, t, Grey(1, static_cast<float>(0.9 * std::pow(1 - up, 2.2))));
  }
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  PictureInfo info;
  info.pixelsPerUnit = kWorldPixelsPerUnit * scale;
  info.pivot = {0.5f, static_cast<float>(below / H)};
  info.wrap = TextureWrap::Repeat;
  return canvas.Finish(std::string(kLavaGlow), info);
}

Picture DrawFinishLine(float scale) {
  // One repeat of the chequered band: 4 x 2 squares, with a rail along each long edge.
  const double W = 1.28, H = LevelTemplateSizes::kFinishHeight;
  Units u(W, H, scale);
  cairo_t* cr = u.canvas.cr();
  const double rail = 0.05, sq = W / 4, sh = (H - 2 * rail) / 2;
  const Color white = Grey(0.97f), black = Hex(0x1E1E26);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 4; ++col) {
      cairo_rectangle(cr, col * sq, rail + row * sh, sq, sh);
      Fill(cr, (row + col) % 2 == 0 ? white : black);
    }
  }
  cairo_rectangle(cr, 0, 0, W, rail);
  cairo_rectangle(cr, 0, H - rail, W, rail);
  Fill(cr, Hex(0xFFD23F));
  cairo_rectangle(cr, 0, rail, W, 0.015);
  Fill(cr, Grey(0, 0.25f));
  PictureInfo info;
  info.pixelsPerUnit = kWorldPixelsPerUnit * scale;
  info.wrap = TextureWrap::Repeat;
  return u.canvas.Finish(std::string(kFinishLine), info);
}

Picture DrawFinishDecoration(float scale) {
  // Light rising from the line; it is stretched along the line, so it holds only soft shapes.
  const double W = 1.28 * 3.9, H = 2.2, base = LevelTemplateSizes::kFinishHeight / 2;
  Units u(W, H, scale);
  Field(u.canvas.cr(), [&](double x, double y) {
    const double above = (H - base) - y;  // 0 at the line's top edge
    if (above < 0) return Grey(1, 0);
    const double up = above / (H - base);
    const double rays = 0.6 + 0.4 * std::pow(0.5 + 0.5 * std::sin(x * 2 * M_PI / W * 9), 2);
    const double ends = SmoothStep(0, 0.5, x) * SmoothStep(W, W - 0.5, x);
    const double a = std::pow(1 - up, 1.6) * 0.55 * rays * ends;
    return Color(1, 0.97f, 0.85f, static_cast<float>(a));
  }, 1);
  PictureInfo info;
  info.pixelsPerUnit = kWorldPixelsPerUnit * scale;
  info.pivot = {0.5f, 0};
  return u.canvas.Finish(std::string(kFinishDecoration), info);
}

}  // namespace zz::art
