#include "engine/render/renderer_textures.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace zz {

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  // The dot: opaque in the middle, fading out smoothly over its outer half.
  std::vector<uint8_t> dot(kDotSize * kDotSize * 4);
  const float c = (kDotSize - 1) * 0.5f;
  for (int y = 0; y < kDotSize; ++y)
    for (int x = 0; x < kDotSize; ++x) {
      const float r = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (kDotSize * 0.5f);
      const float t = std::clamp((1.0f - r) * 2.0f, 0.0f, 1.0f);
      uint8_t* p = &dot[(y * kDotSize + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(t * t * (3 - 2 * t) * 255.0f));
    }
  softDot_ = MakeTexture(dot.data(), kDotSize, kDotSize);
  slots_.reserve(256);
  byAddress_.reserve(768);
}

TextureCache::~TextureCache() {
  Clear();
  if (softDot_) SDL_DestroyTexture(softDot_);
}

void TextureCache::Clear() {
  for (auto& [image, slot] : slots_)
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  slots_.clear();
  byAddress_.clear();
  syncedVersion_ = UINT64_MAX;
  syncedCount_ = 0;
}

void TextureCache::SetLibrary(const ImageLibrary* library) {
  if (library == library_) return;
  Clear();
  library_ = library;
}

void TextureCache::ToArgb(const uint8_t* rgba, size_t pixels, std::vector<uint32_t>& out) {
  out.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = rgba + i * 4;
    out[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
}

SDL_Texture* TextureCache::MakeTexture(const uint8_t* rgba, int width, int height) {
  if (!renderer_) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) {
    Log::Warning(std::string("cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  UpdateTexture(t, rgba, width, height);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

void TextureCache::UpdateTexture(SDL_Texture* t, const uint8_t* rgba, int width, int height) {
  ToArgb(rgba, static_cast<size_t>(width) * static_cast<size_t>(height), argb_);
  SDL_UpdateTexture(t, nullptr, argb_.data(), width * 4);
}

void TextureCache::BleedTransparentEdges(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  out.assign(rgba, rgba + bytes);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = (static_cast<size_t>(y) * width + x) * 4;
      if (rgba[at + 3] != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const uint8_t* q = rgba + (static_cast<size_t>(ny) * width + nx) * 4;
          if (q[3] == 0) continue;
          r += q[0];
          g += q[1];
          b += q[2];
          ++n;
        }
      if (n == 0) continue;
      out[at] = static_cast<uint8_t>(r / n);
      out[at + 1] = static_cast<uint8_t>(g / n);
      out[at + 2] = static_cast<uint8_t>(b / n);
    }
}

void TextureCache::Upload(const ImageLibrary::Image& image, Slot& slot) {
  slot.version = image.version;
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() < expected) return;
  BleedTransparentEdges(image.pixels.data(), image.width, image.height, scratch_);
  if (slot.texture && (slot.width != image.width || slot.height != image.height)) {
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
  }
  if (slot.texture) {
    UpdateTexture(slot.texture, scratch_.data(), image.width, image.height);
  } else {
    slot.texture = MakeTexture(scratch_.data(), image.width, image.height);
  }
  slot.width = image.width;
  slot.height = image.height;
  ++uploads_;
}

void TextureCache::Sync() {
  if (!library_) return;
  if (library_->version() == syncedVersion_ && library_->size() == syncedCount_) return;
  for (const ImageLibrary::Image& image : library_->images()) {
    auto [it, added] = slots_.try_emplace(&image);
    if (added) {
      byAddress_[&image] = &image;
      byAddress_[&image.sprite] = &image;
      byAddress_[&image.texture] = &image;
    }
    if (added || it->second.version != image.version) Upload(image, it->second);
  }
  syncedVersion_ = library_->version();
  syncedCount_ = library_->size();
}

const ImageLibrary::Image* TextureCache::ImageOf(const Sprite* sprite) const {
  if (!sprite) return nullptr;
  if (auto it = byAddress_.find(sprite); it != byAddress_.end()) return it->second;
  return library_ && !sprite->name.empty() ? library_->Find(sprite->name) : nullptr;
}

const ImageLibrary::Image* TextureCache::ImageOf(const Texture* texture) const {
  if (!texture) return nullptr;
  if (auto it = byAddress_.find(texture); it != byAddress_.end()) return it->second;
  return library_ && !texture->name.empty() ? library_->Find(texture->name) : nullptr;
}

SDL_Texture* TextureCache::Find(const ImageLibrary::Image* image) const {
  if (!image) return nullptr;
  auto it = slots_.find(image);
  return it == slots_.end() ? nullptr : it->second.texture;
}

SDL_Texture* TextureCache::Find(const Sprite* sprite) const { return Find(ImageOf(sprite)); }
SDL_Texture* TextureCache::Find(const Texture* texture) const { return Find(ImageOf(texture)); }

}  // namespace zz
