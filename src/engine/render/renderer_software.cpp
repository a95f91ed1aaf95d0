#include "engine/render/renderer_software.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace zz {
namespace {

// The live targets' renderers and surfaces (a program has one or two at a time).
struct Known {
  const SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;
};
std::mutex knownMutex;
std::array<Known, 16> known;

// A full table leaves the target drawn by SDL alone.
void Remember(const SDL_Renderer* renderer, SDL_Surface* surface) {
  std::lock_guard lock(knownMutex);
  for (Known& k : known)
    if (!k.renderer) {
      k = {renderer, surface};
      return;
    }
}

void Forget(const SDL_Renderer* renderer) {
  std::lock_guard lock(knownMutex);
  for (Known& k : known)
    if (k.renderer == renderer) k = {};
}

}  // namespace

SDL_Surface* SoftwareRenderTarget::SurfaceOf(const SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  std::lock_guard lock(knownMutex);
  for (const Known& k : known)
    if (k.renderer == renderer) return k.surface;
  return nullptr;
}

SoftwareRenderTarget::SoftwareRenderTarget(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("cannot make a surface: ") + SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Remember(renderer_, surface_);
}

SoftwareRenderTarget::~SoftwareRenderTarget() {
  if (renderer_) Forget(renderer_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

uint32_t SoftwareRenderTarget::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
  uint32_t argb;
  std::memcpy(&argb, row + x * 4, 4);
  return PackRgba(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                  static_cast<uint8_t>(argb >> 24));
}

bool SoftwareRenderTarget::SavePng(const std::string& path, std::string& error) const {
  if (!surface_) {
    error = error_;
    return false;
  }
  // libpng's own writer (cairo loads it anyway): the game needs no image library for its shots.
  // ARGB8888 words lie in memory as B, G, R, A bytes.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface_->w);
  image.height = static_cast<png_uint_32>(surface_->h);
  image.format = PNG_FORMAT_BGRA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, surface_->pixels, surface_->pitch, nullptr)) {
    error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace zz
