/*
 * Keeps a small set of gradient textures, looked up by their two end colours packed as ARGB. A hit
 * only refreshes the slot's age; a miss rewrites the chosen slot's texture from a shared row
 * buffer. The cache owns the textures, and a later miss may overwrite one it returned earlier.
 */
#include "engine/render/draw_gradients.h"

#include "engine/render/draw_math.h"

namespace zz {
namespace {

// The same layout as SDL_PIXELFORMAT_ARGB8888, so a packed colour serves as both key and pixel.
uint32_t Argb(SDL_Color c) { return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

uint32_t Channel(uint32_t v, int shift) { return (v >> shift) & 0xFF; }

}  // namespace

GradientTextures::GradientTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

GradientTextures::~GradientTextures() {
  for (Slot& s : slots_)
    if (s.texture) SDL_DestroyTexture(s.texture);
}

SDL_Texture* GradientTextures::Get(Color topColor, Color bottomColor) {
  const uint32_t top = Argb(ToSdlColor(topColor)), bottom = Argb(ToSdlColor(bottomColor));
  ++clock_;
  Slot* victim = &slots_[0];
  for (Slot& s : slots_) {
    if (s.used && s.top == top && s.bottom == bottom) {
      s.lastUse = clock_;
      return s.texture;
    }
    // An unused slot beats a used one; between used slots the smaller lastUse wins.
    if (!s.used ? victim->used : (victim->used && s.lastUse < victim->lastUse)) victim = &s;
  }
  if (!renderer_) return nullptr;
  if (!victim->texture) {
    victim->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth, kSteps);
    if (!victim->texture) return nullptr;
    // 256 steps are finer than 8-bit colour for any pair, so the nearest step is exact enough.
    SDL_SetTextureScaleMode(victim->texture, SDL_ScaleModeNearest);
  }
  for (int i = 0; i < kSteps; ++i) {
    const uint32_t t = static_cast<uint32_t>(i), n = kSteps - 1;
    uint32_t v = 0;
    // Each byte is mixed separately with rounding: from 0 to 255, row 100 gets 100.
    for (int shift = 0; shift < 32; shift += 8)
      v |= ((Channel(top, shift) * (n - t) + Channel(bottom, shift) * t + n / 2) / n) << shift;
    for (int x = 0; x < kWidth; ++x) rows_[static_cast<size_t>(i * kWidth + x)] = v;
  }
  SDL_UpdateTexture(victim->texture, nullptr, rows_.data(), kWidth * 4);
  SDL_SetTextureBlendMode(victim->texture, (top >> 24) == 255 && (bottom >> 24) == 255 ? SDL_BLENDMODE_NONE
                                                                                       : SDL_BLENDMODE_BLEND);
  victim->top = top;
  victim->bottom = bottom;
  victim->used = true;
  victim->lastUse = clock_;
  ++writes_;
  return victim->texture;
}

}  // namespace zz
