#include "engine/render/draw_backdrop.h"

namespace zz {

BackdropCache::BackdropCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  unsupported_ = !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE);
}

BackdropCache::~BackdropCache() {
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

bool BackdropCache::Admit(const BackdropKey& key) {
  for (const BackdropKey& k : missed_)
    if (k == key) return true;
  missed_[static_cast<size_t>(nextMissed_)] = key;
  nextMissed_ = (nextMissed_ + 1) % kRemembered;
  return false;
}

SDL_Texture* BackdropCache::BeginCompose(const BackdropKey& key) {
  if (unsupported_ || key.rect.w <= 0 || key.rect.h <= 0 || key.rect.w > kMaxSide || key.rect.h > kMaxSide)
    return nullptr;
  Slot* slot = nullptr;
  for (Slot& s : slots_)
    if (!(s.valid && s.frame == frame_) && (!slot || s.lastUse < slot->lastUse)) slot = &s;
  if (!slot) return nullptr;
  if (slot->texture && (slot->w != key.rect.w || slot->h != key.rect.h)) {
    SDL_DestroyTexture(slot->texture);
    slot->texture = nullptr;
  }
  if (!slot->texture) {
    slot->texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, key.rect.w, key.rect.h);
    if (!slot->texture) {
      unsupported_ = true;
      return nullptr;
    }
    slot->w = key.rect.w;
    slot->h = key.rect.h;
  }
  savedClipping_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  if (savedClipping_) SDL_RenderGetClipRect(renderer_, &savedClip_);
  if (SDL_SetRenderTarget(renderer_, slot->texture) != 0) {
    unsupported_ = true;
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  slot->key = key;
  slot->valid = true;
  slot->lastUse = ++clock_;
  slot->frame = frame_;
  ++composes_;
  SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_NONE);
  return slot->texture;
}

void BackdropCache::EndCompose() {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, savedClipping_ ? &savedClip_ : nullptr);
}

}  // namespace zz
