// Texture and Sprite: pictures as data. A texture is a named image (drawn at start-up later and
// found by name); a sprite is a rectangle of it with its pixel size, pixels per world unit, pivot
// and nine-slice borders. Both are plain values owned by whoever made them (the art library);
// renderers hold pointers to them.
#pragma once

#include "engine/core/math.h"

#include <string>

namespace zz {

enum class TextureWrap { Clamp, Repeat };

struct Texture {
  std::string name;  // image id
  int width = 0;     // pixels
  int height = 0;    // pixels
  TextureWrap wrap = TextureWrap::Clamp;
};

// Nine-slice borders in pixels of the sprite's picture.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
  std::string name;       // image id of the picture
  int width = 0;          // pixels
  int height = 0;         // pixels
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f}; // 0 ... 1 of the picture, (0, 0) bottom-left
  SpriteBorder border{};  // pixels; all zero: no slicing

  // The picture's size in world units (pixels / pixelsPerUnit).
  Vec2 worldSize() const;
  // True when any border is set.
  bool hasBorder() const { return border.left > 0 || border.bottom > 0 || border.right > 0 || border.top > 0; }
};

}  // namespace zz
