/*
 * Renders strings into white textures and hands the same block out again while its key stays the
 * same. Get normalises the request, looks for it in a fixed table and, on a miss, empties a slot
 * for Render, which splits the text through Layout and blits line by line into one surface. Render
 * and Drop keep textureBytes_ in step with the live textures, and Get evicts by that count.
 * Layout, MeasureWidth and Render share the scratch members, so their contents do not outlast the
 * next measurement.
 */
#include "engine/render/font_text_cache.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zz {
namespace {

// Beyond this a block would not fit the textures every GPU takes.
constexpr int kMaxBlockSide = 4096;

std::string_view CutAtCharacter(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[n] is the first byte cut off. While it is a UTF-8 continuation byte the cut would split a
  // character, so it moves back: "abc" plus a two-byte character, cut at 4, becomes "abc".
  size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

bool Blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {
  lines_.reserve(64);
  scratch_.reserve(256);
}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
  for (Entry& e : entries_) Drop(e);
}

void TextCache::Drop(Entry& e) {
  if (e.block.texture) {
    SDL_DestroyTexture(e.block.texture);
    // Has to take off exactly what Render added for this block, or the budget drifts.
    textureBytes_ -= static_cast<size_t>(e.block.width) * static_cast<size_t>(e.block.height) * 4;
  }
  e.block = {};
  e.used = false;
}

int TextCache::size() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.used; }));
}

uint64_t TextCache::Hash(std::string_view text, const TextStyle& style) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  // Text and font follow each other without a separator, so "ab" with "c" hashes like "a" with
  // "bc". That is harmless because Matches compares the full key.
  mix(text.data(), text.size());
  mix(style.font.data(), style.font.size());
  const int32_t numbers[3] = {style.pixelSize, style.wrapWidth, style.align};
  mix(numbers, sizeof numbers);
  mix(&style.lineSpacing, sizeof style.lineSpacing);
  return h;
}

bool TextCache::Matches(const Entry& e, uint64_t hash, std::string_view text, const TextStyle& style) const {
  // The cheap comparisons come first; the strings are compared only when all the numbers agree.
  return e.used && e.hash == hash && e.style.pixelSize == style.pixelSize && e.style.wrapWidth == style.wrapWidth &&
         e.style.align == style.align && e.style.lineSpacing == style.lineSpacing && e.font == style.font &&
         e.text == text;
}

// The returned block belongs to the table: a later Get may evict it and destroy its texture, so
// callers should not keep the pointer.
const TextBlock* TextCache::Get(std::string_view text, const TextStyle& requested) {
  text = CutAtCharacter(text, kMaxTextBytes);
  if (text.empty()) return nullptr;
  TextStyle style = requested;
  // Clamping comes before hashing, so requests that would render alike share one block: sizes 600
  // and 1000 both become 512.
  style.pixelSize = std::clamp(style.pixelSize, FontLibrary::kMinPixelSize, FontLibrary::kMaxPixelSize);
  style.wrapWidth = std::clamp(style.wrapWidth, 0, kMaxBlockSide);
  style.align = std::clamp(style.align, 0, 2);
  if (!(style.lineSpacing > 0) || !std::isfinite(style.lineSpacing)) style.lineSpacing = 1;
  style.lineSpacing = std::min(style.lineSpacing, 8.0f);

  const uint64_t hash = Hash(text, style);
  ++useClock_;
  Entry* victim = &entries_[0];
  for (Entry& e : entries_) {
    if (Matches(e, hash, text, style)) {
      e.lastUse = useClock_;
      return e.empty ? nullptr : &e.block;
    }
    // The first free slot wins; with none free, the one used longest ago.
    if (!e.used ? victim->used : (victim->used && e.lastUse < victim->lastUse)) victim = &e;
  }
  Entry& e = *victim;
  Drop(e);
  e.used = true;
  e.hash = hash;
  e.text.assign(text.data(), text.size());
  e.font.assign(style.font.data(), style.font.size());
  e.style = style;
  // The caller's font name may not outlive this call, so the stored style views the entry's own
  // copy.
  e.style.font = e.font;
  e.lastUse = useClock_;
  Render(e);
  // Over the budget: the blocks used longest ago go until it fits (the new one stays).
  while (textureBytes_ > kMaxTextureBytes) {
    Entry* oldest = nullptr;
    for (Entry& other : entries_)
      if (other.used && other.block.texture && &other != &e && (!oldest || other.lastUse < oldest->lastUse))
        oldest = &other;
    if (!oldest) break;
    Drop(*oldest);
  }
  return e.empty ? nullptr : &e.block;
}

int TextCache::MeasureWidth(TTF_Font* font, std::string_view text) {
  // SDL_ttf wants a terminated string, which a view into the text is not. A failed measurement
  // counts as width 0.
  scratch_.assign(text.data(), text.size());
  int w = 0, h = 0;
  if (scratch_.empty() || TTF_SizeUTF8(font, scratch_.c_str(), &w, &h) != 0) return 0;
  return w;
}

void TextCache::Layout(TTF_Font* font, std::string_view text, int wrapWidth) {
  lines_.clear();
  size_t start = 0;
  // The test is <= so that text ending in '\n' yields a last empty line: "a\n" gives two lines.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    size_t paraEnd = end;
    if (paraEnd > start && text[paraEnd - 1] == '\r') --paraEnd;
    if (wrapWidth <= 0) {
      lines_.push_back({start, paraEnd - start});
    } else {
      // Greedy: as many words as fit; a word wider than the line stands alone.
      size_t lineStart = start;
      size_t lastFit = std::string_view::npos;  // end of the last word that fitted
      size_t pos = start;
      while (pos <= paraEnd) {
        size_t wordEnd = text.find(' ', pos);
        if (wordEnd == std::string_view::npos || wordEnd > paraEnd) wordEnd = paraEnd;
        // The first word of a line is taken whatever its width, which also guarantees progress. If
        // two words fit, "aa bb cc" is cut when "cc" overflows: line {0, 5}, then "cc" is tried
        // again from 6 and becomes {6, 2}.
        if (MeasureWidth(font, text.substr(lineStart, wordEnd - lineStart)) <= wrapWidth ||
            lastFit == std::string_view::npos) {
          lastFit = wordEnd;
        } else {
          lines_.push_back({lineStart, lastFit - lineStart});
          lineStart = lastFit;
          while (lineStart < paraEnd && text[lineStart] == ' ') ++lineStart;
          lastFit = std::string_view::npos;
          continue;  // the same word again, on the new line
        }
        if (wordEnd >= paraEnd) break;
        pos = wordEnd + 1;
      }
      lines_.push_back({lineStart, lastFit == std::string_view::npos ? paraEnd - lineStart : lastFit - lineStart});
    }
    if (end == text.size()) break;
    start = end + 1;
  }
}

void TextCache::Render(Entry& e) {
  // Assumed empty until the texture exists, so each early return below leaves an entry that Get
  // answers with null.
  e.empty = true;
  ++renders_;
  if (!renderer_) return;
  const std::string_view text = e.text;
  if (Blank(text) && text.find('\n') == std::string_view::npos) return;
  TTF_Font* font = fonts_.Get(e.font, e.style.pixelSize);
  if (!font) return;
  Layout(font, text, e.style.wrapWidth);

  const int lineSkip = std::max(1, TTF_FontLineSkip(font));
  const int advance = std::max(1, static_cast<int>(std::lround(lineSkip * e.style.lineSpacing)));
  const int n = static_cast<int>(lines_.size());
  // Spacing counts between lines only. With a line skip of 40, spacing 1.5, font height 38 and
  // three lines: 60 * 2 + 38 = 158.
  const int height = advance * (n - 1) + std::max(1, TTF_FontHeight(font));
  int width = 0;
  for (const Line& l : lines_) width = std::max(width, MeasureWidth(font, text.substr(l.start, l.length)));
  if (width <= 0 || width > kMaxBlockSide || height > kMaxBlockSide) return;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // The side limit alone is not enough: 4096 by 4096 pixels take 64 MiB, twice the budget.
  if (bytes > kMaxTextureBytes) return;

  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!block) return;
  // Transparent white, so filtering at the glyphs' edges stays white.
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
  for (int i = 0; i < n; ++i) {
    const Line& l = lines_[static_cast<size_t>(i)];
    scratch_.assign(text.data() + l.start, l.length);
    if (Blank(scratch_)) continue;
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, scratch_.c_str(), SDL_Color{255, 255, 255, 255});
    // A line that fails to render leaves a gap; the others are still drawn.
    if (!line) continue;
    // Blending adds the glyphs' coverage to the block, so lines that overlap at tight spacing do
    // not erase each other.
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
    SDL_Rect at{0, i * advance, line->w, line->h};
    // For a 40 pixel line in a 100 pixel block x is 30 centred and 60 at the right.
    if (e.style.align == 1) at.x = (width - line->w) / 2;
    if (e.style.align == 2) at.x = width - line->w;
    SDL_BlitSurface(line, nullptr, block, &at);
    SDL_FreeSurface(line);
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, block);
  SDL_FreeSurface(block);
  if (!texture) {
    Log::Warning(std::string("cannot make a text texture: ") + SDL_GetError());
    return;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // The pixel size is kept with the block because drawing code divides by it to get back to its
  // own units.
  e.block = {texture, width, height, e.style.pixelSize, n};
  e.empty = false;
  textureBytes_ += bytes;
}

}  // namespace zz
