/*
 * Decodes a PNG into tightly packed RGB pixels and measures regions of them. The measuring methods
 * first cut their box to the picture with Clip, because At does no bounds check. A box that misses
 * the picture therefore measures as 0 instead of failing.
 */
#include "e2e/screen_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace zz::testing {

std::optional<ScreenImage> ScreenImage::Load(const std::string& pngPath, std::string& error) {
  SDL_Surface* loaded = IMG_Load(pngPath.c_str());
  if (!loaded) {
    error = "cannot read " + pngPath + ": " + IMG_GetError();
    return std::nullopt;
  }
  // Fixes the byte order to r, g, b whatever format the file had. The source surface is freed
  // before the result is checked, so neither outcome leaks it.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) {
    error = "cannot convert " + pngPath + ": " + SDL_GetError();
    return std::nullopt;
  }
  ScreenImage image;
  image.width_ = rgb->w;
  image.height_ = rgb->h;
  image.pixels_.resize(static_cast<size_t>(rgb->w) * rgb->h);
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    // Rows are stepped by pitch, since SDL may pad them: 5 pixels take 15 bytes but a 16-byte row.
    // The copy has no padding.
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
    for (int x = 0; x < rgb->w; ++x) image.pixels_[static_cast<size_t>(y) * rgb->w + x] = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return image;
}

Box ScreenImage::Clip(Box b) const {
  // Clamping both edges, not the size, keeps the visible part: x -10 with width 30 becomes x 0
  // with width 20. A negative width can stay negative, hence the callers' `<= 0` tests.
  const int x0 = std::clamp(b.x, 0, width_), y0 = std::clamp(b.y, 0, height_);
  const int x1 = std::clamp(b.x + b.width, 0, width_), y1 = std::clamp(b.y + b.height, 0, height_);
  return {x0, y0, x1 - x0, y1 - y0};
}

double ScreenImage::Share(Box box, const std::function<bool(Rgb)>& match) const {
  const Box b = Clip(box);
  if (b.width <= 0 || b.height <= 0) return 0;
  long hits = 0;
  for (int y = b.y; y < b.y + b.height; ++y)
    for (int x = b.x; x < b.x + b.width; ++x) hits += match(At(x, y)) ? 1 : 0;
  return static_cast<double>(hits) / (static_cast<double>(b.width) * b.height);
}

double ScreenImage::LumaSpread(Box box) const {
  const Box b = Clip(box);
  if (b.width <= 0 || b.height <= 0) return 0;
  double sum = 0, squares = 0;
  for (int y = b.y; y < b.y + b.height; ++y)
    for (int x = b.x; x < b.x + b.width; ++x) {
      const double l = At(x, y).luma();
      sum += l;
      squares += l * l;
    }
  const double n = static_cast<double>(b.width) * b.height;
  const double mean = sum / n;
  // Mean of squares minus squared mean; on a flat region rounding can take this just below zero,
  // and the square root would be NaN without the max.
  return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

int ScreenImage::MedianLuma(Box box) const {
  const Box b = Clip(box);
  if (b.width <= 0 || b.height <= 0) return 0;
  long counts[256] = {};
  for (int y = b.y; y < b.y + b.height; ++y)
    for (int x = b.x; x < b.x + b.width; ++x) ++counts[At(x, y).luma()];
  const long half = static_cast<long>(b.width) * b.height / 2;
  long seen = 0;
  // The first luma whose running count exceeds half wins, so an even split gives the upper value:
  // for 0, 0, 9, 9 half is 2, and 9 is returned.
  for (int l = 0; l < 256; ++l)
    if ((seen += counts[l]) > half) return l;
  return 255;
}

int ScreenImage::DistinctColours(Box box) const {
  const Box b = Clip(box);
  std::unordered_set<int> colours;
  for (int y = b.y; y < b.y + b.height; ++y)
    for (int x = b.x; x < b.x + b.width; ++x) {
      const Rgb c = At(x, y);
      // Packs the top four bits of each channel into one key: (255, 128, 16) gives 15, 8, 1, so
      // 3969.
      colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
    }
  return static_cast<int>(colours.size());
}

double ScreenImage::ChangedShare(const ScreenImage& other, Box box, int tolerance) const {
  // Differing sizes count as wholly changed. This also keeps other.At in range, as Clip knows only
  // this picture's size.
  if (other.width_ != width_ || other.height_ != height_) return 1;
  const Box b = Clip(box);
  if (b.width <= 0 || b.height <= 0) return 0;
  long changed = 0;
  for (int y = b.y; y < b.y + b.height; ++y)
    for (int x = b.x; x < b.x + b.width; ++x) {
      const Rgb p = At(x, y), q = other.At(x, y);
      changed += (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance);
    }
  return static_cast<double>(changed) / (static_cast<double>(b.width) * b.height);
}

}  // namespace zz::testing
