// DrawContext: what the drawing code of one frame shares: the batch, the texture and text
// caches, the fonts, and how the frame maps to output pixels. Also the material looks: the
// drawing code that each material's `shader` name stands for.
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_backdrop.h"
#include "engine/render/draw_batch.h"
#include "engine/render/draw_gradients.h"
#include "engine/render/draw_math.h"
#include "engine/render/font_library.h"
#include "engine/render/font_text_cache.h"
#include "engine/render/renderer_textures.h"

#include <SDL.h>

#include <string_view>

namespace zz {

class Material;

// How a material draws.
enum class MaterialLook {
  Plain,       // the picture tinted by the colour times "_Color" when set ("Sprite", "UI", ...)
  Additive,    // the same, added to what is below ("Additive")
  TwoColor,    // the dark layer tinted "_BlackColor" under the light one tinted "_WhiteColor"
  Background,  // "_Color" at the top to "_BottomColor" at the bottom, "_TileTex" over it, "_Flash" brightens
  Cover,       // a wipe over the rectangle, "_Close" 0 open ... 1 closed ("GlobalSplash")
};

struct DrawContext {
  DrawBatch* batch = nullptr;
  TextureCache* textures = nullptr;
  TextCache* texts = nullptr;
  FontLibrary* fonts = nullptr;
  GradientTextures* gradients = nullptr;
  BackdropCache* backdrops = nullptr;  // null: backgrounds are drawn directly
  // Output pixels per logical canvas pixel.
  float pixelScale = 1;
  // Game time of the frame, seconds (trails age by it).
  float time = 0;
};

MaterialLook LookOf(const Material* material);
// The material's "_Color" when it has one, else white.
Color MaterialTint(const Material* material);
inline SDL_BlendMode BlendOf(MaterialLook look) {
  return look == MaterialLook::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace zz
