/*
 * Raises each side to at least one pixel, so aspect() never divides by zero, and bumps the version
 * only on a real change.
 */
#include "engine/input/screen.h"

#include <algorithm>

namespace zz {

void Screen::SetSize(int widthPixels, int heightPixels) {
  widthPixels = std::max(widthPixels, 1);
  heightPixels = std::max(heightPixels, 1);
  if (widthPixels == width_ && heightPixels == height_) return;
  width_ = widthPixels;
  height_ = heightPixels;
  ++version_;
}

void Screen::Reset() { SetSize(kDefaultWidth, kDefaultHeight); }

}  // namespace zz
