/*
 * Converts a sprite's pixel size to world units.
 */
#include "engine/render/sprite.h"

namespace zz {

Vec2 Sprite::worldSize() const {
  // Zero or negative falls back to 100, avoiding a division by zero: 50 pixels become 0.5 units.
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return {static_cast<float>(width) / ppu, static_cast<float>(height) / ppu};
}

}  // namespace zz
