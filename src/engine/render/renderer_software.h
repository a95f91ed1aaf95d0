// SoftwareRenderTarget: an SDL_Surface with SDL's software renderer on it, for drawing without
// a display (`zigzag shot`, golden-image tests, benchmarks). The Renderer draws into it with the
// same code as into the window.
//
//   SoftwareRenderTarget target(540, 960);
//   Renderer renderer(target.renderer(), 540, 960, false);
//   renderer.Draw(1);
//   std::string error;
//   if (!target.SavePng("/tmp/frame.png", error)) ...
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace zz {

class SoftwareRenderTarget {
 public:
  // Output pixels; sizes below one are raised to one. Check ok() before use.
  SoftwareRenderTarget(int width, int height);
  ~SoftwareRenderTarget();
  SoftwareRenderTarget(const SoftwareRenderTarget&) = delete;
  SoftwareRenderTarget& operator=(const SoftwareRenderTarget&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  // Why the target could not be made.
  const std::string& error() const { return error_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // 32-bit ARGB pixels (SDL_PIXELFORMAT_ARGB8888, the software blitters' fast format), the top
  // row first.
  SDL_Surface* surface() const { return surface_; }
  // The surface a target's renderer draws into, for drawing its pixels directly (DirectOutput);
  // null for any other renderer.
  static SDL_Surface* SurfaceOf(const SDL_Renderer* renderer);
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  // R, G, B, A of the pixel at (x, y), y = 0 the top row; all zero outside.
  uint32_t PixelAt(int x, int y) const;

  // Writes the surface as a PNG; false with `error` filled when it cannot.
  bool SavePng(const std::string& path, std::string& error) const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string error_;
};

// True when `renderer` is SDL's software renderer (a SoftwareRenderTarget's or a window's
// without a graphics driver): it is the one that pays for blended pixels and stretched copies.
inline bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// 0xRRGGBBAA.
inline constexpr uint32_t PackRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | a;
}

}  // namespace zz
