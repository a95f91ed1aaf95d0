/*
 * Keeps a composed background in a texture and decides when a slot may be reused. Find and
 * FindMoved stamp the slot they return with clock_, which orders slots by use, and with frame_,
 * which keeps BeginCompose from taking a slot already serving this frame. BeginCompose and
 * EndCompose must come in pairs: the first saves the clip and redirects or restricts drawing, the
 * second relies on that state to keep the pixels and restore the output.
 */
#include "engine/render/draw_backdrop.h"

#include "engine/render/renderer_software.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zz {

BackdropCache::BackdropCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  unsupported_ = !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE);
  streaming_ = renderer && SoftwareRenderTarget::SurfaceOf(renderer);
}

BackdropCache::~BackdropCache() {
  // SDL destroys a renderer's textures along with it, so the cache has to go before its renderer.
  for (Slot& s : slots_)
    if (s.texture) SDL_DestroyTexture(s.texture);
}

SDL_Texture* BackdropCache::Find(const BackdropKey& key) {
  ++clock_;
  for (Slot& s : slots_)
    if (s.valid && s.key == key) {
      s.lastUse = clock_;
      s.frame = frame_;
      return s.texture;
    }
  return nullptr;
}

SDL_Texture* BackdropCache::FindMoved(const BackdropKey& key, SDL_FRect& source) {
  if (key.placed.w <= 0 || key.placed.h <= 0) return nullptr;
  // Half a pixel past the copy's edge is rounding, not a part it lacks.
  constexpr float kSlack = 0.5f;
  for (Slot& s : slots_) {
    if (!s.valid || !s.key.SameLook(key) || s.key.placed.w <= 0 || s.key.placed.h <= 0) continue;
    const SDL_Rect& p = key.placed;
    const SDL_Rect& q = s.key.placed;
    // Texture pixels per requested pixel. Say the copy was placed at x -30, 600 wide, with its
    // rect at 0, 540 wide, and the same background is now at -330, 1200 wide. Then kx is 0.5, x0
    // is -30 + 330 * 0.5 = 135 and x1 is 405, so the middle half of the copy is stretched over the
    // view.
    const float kx = static_cast<float>(q.w) / static_cast<float>(p.w);
    const float ky = static_cast<float>(q.h) / static_cast<float>(p.h);
    float x0 = static_cast<float>(q.x - s.key.rect.x) + static_cast<float>(key.rect.x - p.x) * kx;
    float y0 = static_cast<float>(q.y - s.key.rect.y) + static_cast<float>(key.rect.y - p.y) * ky;
    float x1 = x0 + static_cast<float>(key.rect.w) * kx, y1 = y0 + static_cast<float>(key.rect.h) * ky;
    const float w = static_cast<float>(s.key.rect.w), h = static_cast<float>(s.key.rect.h);
    if (x0 < -kSlack || y0 < -kSlack || x1 > w + kSlack || y1 > h + kSlack) continue;
    // Whatever passed within the slack is cut back, so the source never reaches outside the
    // texture.
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    if (!(x1 > x0) || !(y1 > y0)) continue;
    source = {x0, y0, x1 - x0, y1 - y0};
    s.lastUse = ++clock_;
    s.frame = frame_;
    return s.texture;
  }
  return nullptr;
}

bool BackdropCache::HasLook(const BackdropKey& key) const {
  for (const Slot& s : slots_)
    if (s.valid && s.key.SameLook(key)) return true;
  return false;
}

bool BackdropCache::Admit(const BackdropKey& key, int earlierFrames) {
  for (Missed& m : missed_)
    if (m.key == key) {
      if (m.frame != frame_) {
        // A key asked for in frames 7, 8 and 9 has runs 0, 1 and 2, so earlierFrames = 2 admits it
        // in frame 9. A skipped frame starts the run at 0 again, and repeated calls within one
        // frame do not count.
        m.run = m.frame + 1 == frame_ ? m.run + 1 : 0;
        m.frame = frame_;
      }
      return m.run >= earlierFrames;
    }
  // The entries are overwritten in turn, whichever was asked for last.
  missed_[static_cast<size_t>(nextMissed_)] = {key, frame_, 0};
  nextMissed_ = (nextMissed_ + 1) % kRemembered;
  return streaming_ && earlierFrames == 0;
}

bool BackdropCache::MakeTexture(Slot& slot, int width, int height) {
  if (slot.texture && (slot.w != width || slot.h != height)) {
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    // The pixels went with the old texture, so the key must stop matching.
    slot.valid = false;
  }
  if (slot.texture) return true;
  slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                   streaming_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET, width, height);
  if (!slot.texture) {
    // Nothing resets this flag: after one failure, later backgrounds are drawn directly.
    unsupported_ = true;
    return false;
  }
  slot.w = width;
  slot.h = height;
  ++texturesMade_;
  return true;
}

void BackdropCache::Prepare(int width, int height) {
  if (unsupported_ || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  for (Slot& s : slots_)
    if (s.texture) return;
  MakeTexture(slots_[0], width, height);
}

SDL_Texture* BackdropCache::BeginCompose(const BackdropKey& key, const SDL_Rect* inFrame) {
  if (unsupported_ || key.rect.w <= 0 || key.rect.h <= 0 || key.rect.w > kMaxSide || key.rect.h > kMaxSide)
    return nullptr;
  Slot* slot = nullptr;
  // Takes the least recently used slot, passing over one whose composition was used this frame.
  for (Slot& s : slots_)
    if (!(s.valid && s.frame == frame_) && (!slot || s.lastUse < slot->lastUse)) slot = &s;
  if (!slot || !MakeTexture(*slot, key.rect.w, key.rect.h)) return nullptr;
  savedClipping_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  if (savedClipping_) SDL_RenderGetClipRect(renderer_, &savedClip_);
  output_ = nullptr;
  // The sizes must match because EndCompose fills the whole texture from this area.
  if (streaming_ && inFrame && inFrame->w == key.rect.w && inFrame->h == key.rect.h && !SDL_GetRenderTarget(renderer_)) {
    SDL_Surface* surface = SoftwareRenderTarget::SurfaceOf(renderer_);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const SDL_Rect whole{0, 0, surface ? std::min(surface->w, viewport.w) : 0, surface ? std::min(surface->h, viewport.h) : 0};
    SDL_Rect inside{};
    // EndCompose reads the surface's memory itself, hence the fixed 4-byte format and no locking.
    // With the viewport at the origin and scale 1, inFrame's coordinates are surface pixels, and
    // it must lie wholly inside.
    if (surface && surface->format && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface) &&
        viewport.x == 0 && viewport.y == 0 && sx == 1 && sy == 1 && SDL_IntersectRect(inFrame, &whole, &inside) &&
        SDL_RectEquals(&inside, inFrame))
      output_ = surface;
  }
  inFrame_ = output_ != nullptr;
  if (streaming_ && !inFrame_) return nullptr;  // a streaming texture is no render target
  if (inFrame_) {
    area_ = *inFrame;
    // The clip also confines the clearing fill below, which otherwise covers the whole viewport.
    SDL_RenderSetClipRect(renderer_, &area_);
  } else if (SDL_SetRenderTarget(renderer_, slot->texture) != 0) {
    unsupported_ = true;
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer_, nullptr);
  // The slot counts as composed before its layers are drawn; EndCompose withdraws that if the copy
  // fails.
  slot->key = key;
  slot->valid = true;
  slot->lastUse = ++clock_;
  slot->frame = frame_;
  composing_ = slot;
  ++composes_;
  SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_NONE);
  return slot->texture;
}

bool BackdropCache::EndCompose() {
  bool kept = true;
  if (inFrame_) {
    SDL_RenderFlush(renderer_);  // every layer in the surface before it is read
    // For an area at (10, 2) and a pitch of 2160 bytes the corner is 2 * 2160 + 10 * 4 = 4360
    // bytes in.
    const auto* corner = static_cast<const uint8_t*>(output_->pixels) + static_cast<ptrdiff_t>(area_.y) * output_->pitch +
                         static_cast<ptrdiff_t>(area_.x) * 4;
    kept = composing_ && SDL_UpdateTexture(composing_->texture, nullptr, corner, output_->pitch) == 0;
  } else {
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  SDL_RenderSetClipRect(renderer_, savedClipping_ ? &savedClip_ : nullptr);
  // The texture itself stays for the next compose, but Find no longer returns it.
  if (!kept && composing_) composing_->valid = false;
  composing_ = nullptr;
  output_ = nullptr;
  return kept;
}

}  // namespace zz
