// Screenshots as the end-to-end tests read them: RGB pixels and a few measures of what a region
// shows, so a test can tell a drawn game from a blank, black or frozen window.
//
//   std::string error;
//   std::optional<ScreenImage> shot = ScreenImage::Load("/tmp/shot.png", error);
//   const Box hud{430, 0, 110, 70};                          // pixels, y = 0 the top row
//   double gold = shot->Share(hud, [](Rgb c) { return IsCoinGold(c); });
//   double moved = shot->ChangedShare(*earlier, shot->whole(), 24);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zz::testing {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

// A rectangle of pixels; y = 0 is the top row.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

class ScreenImage {
 public:
  static std::optional<ScreenImage> Load(const std::string& pngPath, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  Box whole() const { return {0, 0, width_, height_}; }
  Rgb At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Share (0 ... 1) of the box's pixels for which `match` holds.
  double Share(Box box, const std::function<bool(Rgb)>& match) const;
  // Standard deviation of the pixels' luma (0 ... 255) in the box.
  double LumaSpread(Box box) const;
  // Median luma of the box.
  int MedianLuma(Box box) const;
  // Colours in the box, each channel cut to 4 bits.
  int DistinctColours(Box box) const;
  // Share of the box's pixels that differ from `other`'s by more than `tolerance` in a channel.
  double ChangedShare(const ScreenImage& other, Box box, int tolerance) const;

 private:
  Box Clip(Box box) const;
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

}  // namespace zz::testing
