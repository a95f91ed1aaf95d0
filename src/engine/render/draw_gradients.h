// GradientTextures: vertical two-colour gradients as small textures (16 x 256 pixels), so a
// background gradient is one stretched picture: smooth on the GPU and a plain copy for SDL's
// software renderer. A few are kept; a gradient not among them takes the slot used longest ago
// and is written into its texture (a 16 KiB upload, no allocation).
#pragma once

#include "engine/core/math.h"

#include <SDL.h>

#include <array>
#include <cstdint>

namespace zz {

class GradientTextures {
 public:
  static constexpr int kSteps = 256;
  // Columns: a few, so a part of the picture cut from a huge quad is still a whole pixel wide.
  static constexpr int kWidth = 16;
  static constexpr int kSlots = 8;

  explicit GradientTextures(SDL_Renderer* renderer);
  ~GradientTextures();
  GradientTextures(const GradientTextures&) = delete;
  GradientTextures& operator=(const GradientTextures&) = delete;

  // The texture running from `top` (its first row) to `bottom` (its last); null when textures
  // cannot be made. Colours are taken as bytes, so nearly equal colours share a texture.
  SDL_Texture* Get(Color top, Color bottom);
  // Textures written since the cache was made.
  int writes() const { return writes_; }

 private:
  struct Slot {
    SDL_Texture* texture = nullptr;
    uint32_t top = 0, bottom = 0;  // ARGB
    uint64_t lastUse = 0;
    bool used = false;
  };
  SDL_Renderer* renderer_;
  std::array<Slot, kSlots> slots_{};
  std::array<uint32_t, kSteps * kWidth> rows_{};
  uint64_t clock_ = 0;
  int writes_ = 0;
};

}  // namespace zz
