// A small software target with its textures, ready copies and batch, for the tests that draw
// the same quads two ways and compare the pixels: through SDL alone, through ready copies, or
// straight into the target's surface.
#pragma once

#include "engine/render/draw_batch.h"
#include "engine/render/draw_copies.h"
#include "engine/render/draw_direct.h"
#include "engine/render/draw_geometry.h"
#include "engine/render/image_library.h"
#include "engine/render/renderer_software.h"
#include "engine/render/renderer_textures.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace zz::testing_render {

constexpr int kSide = 400;  // pixels, both ways

// "soft" pictures have soft alpha and colour running across them, so sampling, tint and
// blending all show; the others have the same colours opaque, for quads piled on each other.
inline void AddTestPicture(ImageLibrary& library, const char* name, bool soft) {
  constexpr int w = 20, h = 12;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 12);
      p[1] = static_cast<uint8_t>(255 - y * 20);
      p[2] = static_cast<uint8_t>((x + y) * 7);
      p[3] = static_cast<uint8_t>(!soft ? 255 : x == 0 || y == 0 ? 0 : std::min(255, 60 + x * 10));
    }
  library.SetPixels(name, w, h, std::move(px), PictureInfo{});
}

enum class Drawing { SdlAlone, ReadyCopies, Direct };

struct Canvas {
  Canvas(ImageLibrary& library, Drawing how, const char* pictureName = "soft")
      : drawing(how), target(kSide, kSide), textures(target.renderer()), copies(target.renderer()) {
    textures.SetLibrary(&library);
    textures.Sync();
    picture = textures.Find(library.Find(pictureName));
    if (how != Drawing::SdlAlone) batch.SetCopies(&copies, &textures);
    if (how == Drawing::Direct) batch.SetDirect(&output);
  }
  void Clear() {
    SDL_SetRenderDrawBlendMode(target.renderer(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target.renderer(), 90, 100, 110, 255);
    SDL_RenderClear(target.renderer());
  }
  // Clears to a mid grey, then draws `quads` (matrix, tint) of the picture with `blend`; as a
  // scene's first frame when `sceneStart`.
  void Frame(const std::vector<std::pair<Affine2, SDL_Color>>& quads, SDL_BlendMode blend = SDL_BLENDMODE_BLEND,
             bool sceneStart = false) {
    Clear();
    copies.BeginFrame(textures.generation());
    if (sceneStart) copies.BeginScene();
    if (drawing == Drawing::Direct) output.Begin(target.renderer(), SoftwareRenderTarget::SurfaceOf(target.renderer()));
    batch.Begin(target.renderer());
    batch.SetSceneStart(sceneStart);
    batch.SetState(picture, blend);
    for (const auto& [m, tint] : quads) geometry::Quad(batch, m, Rect{0, 0, 1, 1}, UvRect::Full(), tint);
    batch.End();
  }

  Drawing drawing;
  SoftwareRenderTarget target;
  TextureCache textures;
  PictureCopies copies;
  DirectOutput output;
  DrawBatch batch;
  SDL_Texture* picture = nullptr;
};

// The pixels whose largest channel step between the canvases is above `tolerance`; `worst` is
// the largest step of all.
inline int Differing(const Canvas& a, const Canvas& b, int tolerance, int& worst) {
  int count = 0;
  worst = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const uint32_t p = a.target.PixelAt(x, y), q = b.target.PixelAt(x, y);
      int step = 0;
      for (int shift = 0; shift < 32; shift += 8)
        step = std::max(step, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
      worst = std::max(worst, step);
      if (step > tolerance) ++count;
    }
  return count;
}

// The largest channel step between the canvases' pixels.
inline int LargestDifference(const Canvas& a, const Canvas& b) {
  int worst = 0;
  Differing(a, b, 255, worst);
  return worst;
}

// Local unit square to a box of `w` x `h` pixels at (x, y), turned `degrees` about its corner.
inline Affine2 Box(float x, float y, float w, float h, float degrees = 0) {
  return Affine2::Translation(x, y) * Affine2::Rotation(degrees) * Affine2::Scaling(w, -h) *
         Affine2::Translation(0, -1);
}

}  // namespace zz::testing_render
