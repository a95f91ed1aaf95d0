// A PNG read into straight RGBA rows, for the tests that look at what `zigzag shot` drew.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zz::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, rows top to bottom

  // The share of pixels whose channels differ from `o`'s by more than `tolerance`.
  double DifferingShare(const Picture& o, int tolerance) const {
    if (o.width != width || o.height != height) return 1;
    size_t n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      for (int k = 0; k < 3; ++k)
        if (std::abs(rgba[i + k] - o.rgba[i + k]) > tolerance) {
          ++n;
          break;
        }
    return static_cast<double>(n) / (static_cast<double>(width) * height);
  }
  double LumaSpread() const {
    double sum = 0, sq = 0;
    const double n = static_cast<double>(width) * height;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      const double l = 0.3 * rgba[i] + 0.59 * rgba[i + 1] + 0.11 * rgba[i + 2];
      sum += l;
      sq += l * l;
    }
    return std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
  }
};

// Null when the file is missing or not an image.
std::optional<Picture> LoadPng(const std::string& path);

}  // namespace zz::testing
