// Screen: the size of the game's screen in pixels, the space of touch positions and of the UI.
// With a window it is the logical canvas (540 x 960 by default); headless it is whatever the
// caller sets (1080 x 1920 until then). The origin is the bottom-left corner, y grows upwards.
#pragma once

#include <cstdint>

namespace zz {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  // Pixels.
  static int width() { return width_; }
  static int height() { return height_; }
  // Width divided by height.
  static float aspect() { return static_cast<float>(width_) / static_cast<float>(height_); }
  // Bumped on every change of size, so canvases and cameras notice a resize.
  static uint32_t version() { return version_; }

  // Sizes below one pixel are raised to one.
  static void SetSize(int widthPixels, int heightPixels);
  // Back to the default size (tests).
  static void Reset();

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
  static inline uint32_t version_ = 0;
};

}  // namespace zz
