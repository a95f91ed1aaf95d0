/*
 * Turns the library's RGBA pictures into SDL textures, with one slot per picture keyed by the
 * picture's address. SetLibrary empties the cache, then Sync compares versions and either uploads
 * a changed picture or marks its slot pending. Find resolves a descriptor through ImageOf and
 * performs a pending upload before returning the texture. Both paths meet in Upload, which shares
 * the scratch buffers argb_ and redrawn_ and advances generation_. A picture is unknown to Find
 * until a Sync has given it a slot.
 */
#include "engine/render/renderer_textures.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zz {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The colour pixel (x, y) is uploaded with: its own, or for a fully transparent one the mean of
// its visible neighbours' (its own when it has none).
Rgb BledColour(const uint8_t* rgba, int width, int height, int x, int y) {
  const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
  // Any visible pixel, even one with alpha 1, keeps its own colour.
  if (p[3] != 0) return {p[0], p[1], p[2]};
  int r = 0, g = 0, b = 0, n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      // Neighbours outside the picture are skipped, so a corner pixel averages three at most.
      if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      const uint8_t* q = rgba + (static_cast<size_t>(ny) * width + nx) * 4;
      if (q[3] == 0) continue;
      r += q[0];
      g += q[1];
      b += q[2];
      ++n;
    }
  if (n == 0) return {p[0], p[1], p[2]};
  // A plain mean, not weighted by alpha, rounded down: reds 255 and 100 give 355 / 2 = 177.
  return {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n)};
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  // Stays false for a null renderer or a failed query, and MakeTexture then picks static access.
  readable_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // The dot: opaque in the middle, fading out smoothly over its outer half.
  std::vector<uint8_t> dot(kDotSize * kDotSize * 4);
  const float c = (kDotSize - 1) * 0.5f;
  for (int y = 0; y < kDotSize; ++y)
    for (int x = 0; x < kDotSize; ++x) {
      // Distance from the centre, where 1 is half the side. A corner pixel gives about 1.39, which
      // the clamp below turns into full transparency.
      const float r = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (kDotSize * 0.5f);
      const float t = std::clamp((1.0f - r) * 2.0f, 0.0f, 1.0f);
      uint8_t* p = &dot[(y * kDotSize + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // Smoothstep of t: up to r = 0.5 alpha is 255, and at r = 0.75 t is 0.5 and alpha 128.
      p[3] = static_cast<uint8_t>(std::lround(t * t * (3 - 2 * t) * 255.0f));
    }
  ToBledArgb(dot.data(), kDotSize, kDotSize, argb_);
  softDot_ = MakeTexture(argb_.data(), kDotSize, kDotSize);
  // Swapping with an empty vector frees the storage, which clear() would keep.
  std::vector<uint32_t>().swap(argb_);
  slots_.reserve(256);
  // Three addresses are registered per picture, so this matches 256 slots.
  byAddress_.reserve(768);
}

TextureCache::~TextureCache() {
  Clear();
  // Clear leaves the dot alone, since it belongs to no library, so it is destroyed here.
  if (softDot_) SDL_DestroyTexture(softDot_);
}

void TextureCache::Clear() {
  for (auto& [image, slot] : slots_)
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  slots_.clear();
  byAddress_.clear();
  ++generation_;
  // Resetting the sync marks keeps the next Sync from returning early, so it fills the emptied
  // maps again.
  syncedVersion_ = UINT64_MAX;
  syncedCount_ = 0;
}

void TextureCache::SetLibrary(ImageLibrary* library) {
  // Setting the same library again keeps its textures.
  if (library == library_) return;
  Clear();
  library_ = library;
}

void TextureCache::ToBledArgb(const uint8_t* rgba, int width, int height, std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * width + x;
      const Rgb c = BledColour(rgba, width, height, x, y);
      // Packs 0xAARRGGBB. Alpha stays the pixel's own: a transparent pixel beside pure red becomes
      // 0x00FF0000, still invisible but blending towards red when filtered.
      out[at] = (uint32_t{rgba[at * 4 + 3]} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
}

SDL_Texture* TextureCache::MakeTexture(const uint32_t* argb, int width, int height) {
  if (!renderer_) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     readable_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) {
    Log::Warning(std::string("cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  // The pitch is in bytes, four per pixel.
  SDL_UpdateTexture(t, nullptr, argb, width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureUserData(t, this);
  return t;
}

void TextureCache::BleedTransparentEdges(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // Colours are read from `rgba` and written to `out`, so a bled pixel never feeds the next one
  // and the bleed reaches one pixel far. `rgba` must not point into `out`.
  out.assign(rgba, rgba + bytes);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = BledColour(rgba, width, height, x, y);
      uint8_t* p = &out[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

void TextureCache::Upload(const ImageLibrary::Image& image, Slot& slot) {
  // Recorded before the pixels are fetched, so a picture without any is not tried again by each
  // Sync, only once its version changes. An earlier texture then stays in place.
  slot.version = image.version;
  const uint8_t* rgba = library_->Pixels(image, redrawn_);
  if (!rgba) return;
  ToBledArgb(rgba, image.width, image.height, argb_);
  // An SDL texture cannot be resized. Nulling the pointer sends a picture of a new size to
  // MakeTexture below; one of the same size is rewritten in place and keeps its pointer.
  if (slot.texture && (slot.width != image.width || slot.height != image.height)) {
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
  }
  if (slot.texture) {
    SDL_UpdateTexture(slot.texture, nullptr, argb_.data(), image.width * 4);
  } else {
    slot.texture = MakeTexture(argb_.data(), image.width, image.height);
  }
  slot.width = image.width;
  slot.height = image.height;
  ++uploads_;
  // The pixels are released only once a texture holds them. This must follow the conversion into
  // argb_, which reads them.
  if (slot.texture) releasedBytes_ += library_->ReleasePixels(image);
  ++generation_;
}

void TextureCache::Sync() {
  if (!library_) return;
  // The count is compared along with the version; both must match for the pass to be skipped.
  if (library_->version() == syncedVersion_ && library_->size() == syncedCount_) return;
  for (const ImageLibrary::Image& image : library_->images()) {
    auto [it, added] = slots_.try_emplace(&image);
    if (added) {
      // The keys are raw addresses, so the library's entries must stay where they are while it is
      // set.
      byAddress_[&image] = &image;
      byAddress_[&image.sprite] = &image;
      byAddress_[&image.texture] = &image;
    }
    // A new slot starts at version 0, so `added` is tested too; otherwise a new picture of version
    // 0 would be passed over.
    if (!added && it->second.version == image.version) continue;
    if (image.onDemand) {
      // Only marks the slot: an older texture remains until Find uploads the new picture.
      it->second.pending = true;
      it->second.version = image.version;
    } else {
      Upload(image, it->second);
    }
  }
  syncedVersion_ = library_->version();
  syncedCount_ = library_->size();
  // No copy of a picture stays once it is a texture.
  std::vector<uint32_t>().swap(argb_);
  std::vector<uint8_t>().swap(redrawn_);
#if defined(__GLIBC__)
  // Large pictures were drawn on worker threads, in their own malloc arenas; what they freed
  // goes back to the system (once a megabyte has been let go, over however many Syncs the art
  // came in) rather than staying resident.
  if (releasedBytes_ - releasedAtTrim_ >= kTrimBytes) {
    malloc_trim(0);
    releasedAtTrim_ = releasedBytes_;
  }
#endif
}

size_t TextureCache::LetGo(const std::vector<std::string>& names) {
  if (!library_) return 0;
  size_t bytes = 0;
  for (const std::string& name : names) {
    const ImageLibrary::Image* image = library_->Find(name);
    // Without a redraw the pixels could not be had again, so the texture is kept.
    if (!image || !image->redraw) continue;
    auto it = slots_.find(image);
    // A name listed twice is skipped the second time, as its texture is already null, so its bytes
    // count once.
    if (it == slots_.end() || !it->second.texture) continue;
    Slot& slot = it->second;
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    // The slot keeps its version, so an unchanged picture is not uploaded by Sync; this flag makes
    // Find do it.
    slot.pending = true;
    // Uses the uploaded size, four bytes a pixel: 256 x 256 gives 262144.
    bytes += static_cast<size_t>(slot.width) * static_cast<size_t>(slot.height) * 4;
  }
  if (bytes > 0) ++generation_;
  return bytes;
}

const ImageLibrary::Image* TextureCache::ImageOf(const Sprite* sprite) const {
  if (!sprite) return nullptr;
  if (auto it = byAddress_.find(sprite); it != byAddress_.end()) return it->second;
  // A descriptor made outside the library is matched by name; an unnamed one gives null.
  return library_ && !sprite->name.empty() ? library_->Find(sprite->name) : nullptr;
}

const ImageLibrary::Image* TextureCache::ImageOf(const Texture* texture) const {
  if (!texture) return nullptr;
  if (auto it = byAddress_.find(texture); it != byAddress_.end()) return it->second;
  return library_ && !texture->name.empty() ? library_->Find(texture->name) : nullptr;
}

SDL_Texture* TextureCache::Find(const ImageLibrary::Image* image) {
  if (!image) return nullptr;
  auto it = slots_.find(image);
  if (it == slots_.end()) return nullptr;
  Slot& slot = it->second;
  if (slot.pending) {
    // Cleared whatever Upload achieves, so a picture that yields no texture is not drawn again on
    // each look-up.
    slot.pending = false;
    Upload(*image, slot);
    // Sync may return early for many frames, so the scratch buffers are freed here as well.
    std::vector<uint32_t>().swap(argb_);
    std::vector<uint8_t>().swap(redrawn_);
  }
  return slot.texture;
}

SDL_Texture* TextureCache::Find(const Sprite* sprite) { return Find(ImageOf(sprite)); }
SDL_Texture* TextureCache::Find(const Texture* texture) { return Find(ImageOf(texture)); }

}  // namespace zz
