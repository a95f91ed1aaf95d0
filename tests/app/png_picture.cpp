/*
 * Decodes an image file with SDL_image and converts it to RGBA bytes, so callers can compare
 * pixels whatever the file's own format.
 */
#include "app/png_picture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace zz::testing {

std::optional<Picture> LoadPng(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return std::nullopt;
  Picture p;
  p.width = s->w;
  p.height = s->h;
  for (int y = 0; y < s->h; ++y) {
    // Rows are pitch bytes apart, which can exceed width * 4; copying row by row drops the
    // padding.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    p.rgba.insert(p.rgba.end(), row, row + s->w * 4);
  }
  SDL_FreeSurface(s);
  return p;
}

}  // namespace zz::testing
