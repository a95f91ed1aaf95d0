#include "presentation/art/background_art.h"

#include "presentation/art/art_names.h"

#include <algorithm>
#include <cmath>

namespace zz::art {

using namespace paint;

namespace {

// Every shape is drawn at its place and at the copies one tile away, so whatever crosses an
// edge comes back on the other side.
template <class F>
void Wrapped(cairo_t* cr, double w, double h, F draw) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      cairo_save(cr);
      cairo_translate(cr, dx * w, dy * h);
      draw();
      cairo_restore(cr);
    }
}

const Color kInk = Grey(1, 0.16f);

void Dots(cairo_t* cr, double s) {
  Wrapped(cr, s, s, [&] {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) Circle(cr, (i + (j % 2) * 0.5 + 0.25) * s / 4, (j + 0.5) * s / 4, s * 0.03);
    Fill(cr, kInk);
  });
}

void Diagonals(cairo_t* cr, double s) {
  // Four lines of each tile's worth, each drawn once: shifted a tile left and right for the
  // parts that wrap, and run past the top and bottom so no line end shows inside the tile.
  const double e = s * 0.1;
  for (int k = 0; k < 4; ++k)
    for (int shift = -1; shift <= 1; ++shift) {
      const double x0 = k * s / 4 + shift * s;
      cairo_move_to(cr, x0 - e, -e);
      cairo_line_to(cr, x0 + s + e, s + e);
    }
  Stroke(cr, Grey(1, 0.11f), static_cast<float>(s * 0.03));
}

void Zigzags(cairo_t* cr, double s) {
  // Each row is one path running past both sides, so its corners join properly at the edges.
  for (int row = 0; row < 4; ++row) {
    const double y = (row + 0.5) * s / 4;
    cairo_move_to(cr, -s / 4, y);
    for (int k = -1; k < 5; ++k) {
      cairo_line_to(cr, (k + 0.5) * s / 4, y - s / 16);
      cairo_line_to(cr, (k + 1) * s / 4, y);
    }
  }
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Stroke(cr, Grey(1, 0.12f), static_cast<float>(s * 0.025));
}

void Crosses(cairo_t* cr, double s) {
  Wrapped(cr, s, s, [&] {
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const double x = (i + (j % 2) * 0.5 + 0.25) * s / 2, y = (j + 0.5) * s / 2, a = s * 0.06;
        cairo_move_to(cr, x - a, y);
        cairo_line_to(cr, x + a, y);
        cairo_move_to(cr, x, y - a);
        cairo_line_to(cr, x, y + a);
      }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Stroke(cr, kInk, static_cast<float>(s * 0.025));
  });
}

void Rings(cairo_t* cr, double s) {
  Wrapped(cr, s, s, [&] {
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const double x = (i + 0.5) * s / 2, y = (j + 0.5) * s / 2;
        Circle(cr, x, y, s * ((i + j) % 2 ? 0.09 : 0.05));
      }
    Stroke(cr, Grey(1, 0.13f), static_cast<float>(s * 0.02));
  });
}

// Hexagons need a tile 3 sides wide and 2 x sqrt(3) half-sides high; it is drawn in its own
// proportions and stretched to the tile by the caller's transform.
void Hexagons(cairo_t* cr, double w, double h) {
  const double side = w / 3;
  const double rowH = h / 2;
  auto hex = [&](double cx, double cy) {
    cairo_new_sub_path(cr);
    for (int k = 0; k < 6; ++k) {
      const double a = k * M_PI / 3;
      const double x = cx + side * 0.82 * std::cos(a), y = cy + rowH * 0.82 * std::sin(a) / std::sin(M_PI / 3);
      if (k == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
  };
  Wrapped(cr, w, h, [&] {
    // One corner cell and the middle one; the copies a tile away fill in the other corners.
    hex(0, 0);
    hex(1.5 * side, rowH);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Stroke(cr, Grey(1, 0.12f), static_cast<float>(side * 0.07));
  });
}

}  // namespace

Picture DrawBackgroundTile(int index, float scale) {
  const int px = std::max(8, static_cast<int>(std::lround(kTilePixels * std::max(scale, 0.0f))));
  const int tall = index == 5 ? std::max(8, static_cast<int>(std::lround(px * 2 * std::sqrt(3.0) / 6))) : px;
  Canvas canvas(px, tall);
  cairo_t* cr = canvas.cr();
  cairo_rectangle(cr, 0, 0, px, tall);
  cairo_clip(cr);
  switch (index) {
    case 0: Dots(cr, px); break;
    case 1: Diagonals(cr, px); break;
    case 2: Zigzags(cr, px); break;
    case 3: Crosses(cr, px); break;
    case 4: Rings(cr, px); break;
    default: Hexagons(cr, px, tall); break;
  }
  PictureInfo info;
  info.pixelsPerUnit = 100 * scale;
  info.wrap = TextureWrap::Repeat;
  return canvas.Finish(BackgroundTileName(index), info);
}

void AppendBackgroundJobs(std::vector<ArtJob>& jobs, float scale) {
  for (int i = 0; i < kBackgroundTileCount; ++i)
    jobs.push_back({BackgroundTileName(i), [i, scale] { return OnePicture(DrawBackgroundTile(i, scale)); }});
}

}  // namespace zz::art
