// TextCache: text rendered once with SDL2_ttf into white textures, kept while it is drawn.
// A block is keyed by its text, font, pixel size, wrap width, line alignment and line spacing;
// the colour is not part of the key, since blocks are tinted when drawn. Looking up a block
// that exists allocates nothing, so a label whose text did not change costs one hash and one
// scan of the table. Bounds: kCapacity blocks and kMaxTextureBytes of their textures in all;
// when either is reached the blocks used longest ago are dropped, and a block larger than the
// whole budget is not rendered.
//
//   TextCache texts(sdlRenderer, fonts);
//   TextStyle style;
//   style.pixelSize = 32;
//   const TextBlock* b = texts.Get("+1", style);   // null for empty text or without fonts
//   // b->texture is b->width x b->height pixels: white, the coverage in alpha
#pragma once

#include "engine/render/font_library.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

struct TextStyle {
  std::string_view font;   // empty: the default font
  int pixelSize = 16;      // pixels to the em
  int wrapWidth = 0;       // pixels; 0: lines break only at '\n'
  int align = 0;           // lines: 0 left, 1 centre, 2 right
  float lineSpacing = 1;   // times the font's line height
};

struct TextBlock {
  SDL_Texture* texture = nullptr;
  int width = 0;       // pixels
  int height = 0;      // pixels
  int pixelSize = 0;   // pixels to the em it was rendered at
  int lines = 0;
};

class TextCache {
 public:
  static constexpr int kCapacity = 256;
  // Bytes of the blocks' textures (4 a pixel) held at most: four full 2x screens of text.
  static constexpr size_t kMaxTextureBytes = size_t{32} << 20;
  // Longest text rendered; longer text is cut there (at a character boundary).
  static constexpr size_t kMaxTextBytes = 4096;

  TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The block of `text` in `style`, rendered now when it is not cached; null when there is
  // nothing to draw (empty or blank text, no font, or the rendering failed).
  const TextBlock* Get(std::string_view text, const TextStyle& style);
  // Drops every block.
  void Clear();

  // Blocks rendered since the cache was made.
  int renders() const { return renders_; }
  int size() const;
  // Bytes of the textures held (width x height x 4 of every block).
  size_t textureBytes() const { return textureBytes_; }

 private:
  struct Entry {
    uint64_t hash = 0;
    bool used = false;
    bool empty = false;  // rendered to nothing; remembered so it is not tried every frame
    std::string text;
    std::string font;
    TextStyle style;
    TextBlock block;
    uint64_t lastUse = 0;
  };
  static uint64_t Hash(std::string_view text, const TextStyle& style);
  bool Matches(const Entry& e, uint64_t hash, std::string_view text, const TextStyle& style) const;
  void Render(Entry& e);
  void Drop(Entry& e);
  // Splits the text into lines (at '\n', and at spaces to fit the wrap width).
  void Layout(TTF_Font* font, std::string_view text, int wrapWidth);
  int MeasureWidth(TTF_Font* font, std::string_view text);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::array<Entry, kCapacity> entries_{};
  uint64_t useClock_ = 0;
  int renders_ = 0;
  size_t textureBytes_ = 0;
  // Render-time scratch.
  struct Line {
    size_t start, length;
  };
  std::vector<Line> lines_;
  std::string scratch_;
};

}  // namespace zz
