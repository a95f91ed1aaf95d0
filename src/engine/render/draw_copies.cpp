/*
 * Keeps tinted, resized copies of picture quads on shared texture pages, so that a quad asked for
 * again can be drawn from its copy instead of being filtered anew. A caller starts each frame with
 * BeginFrame, asks Find for a copy, lets Admit judge whether a missing one has been wanted long
 * enough, and has Make or MakeWithin produce it. Making one finds room on a page's shelves, writes
 * the pixels through the maker or through SDL, and only then enters the key in the index. The
 * frame number ties these steps together: it dates the pages, the admission runs and the
 * unfinished copy. Room is given back by emptying a whole page, not copy by copy.
 */
#include "engine/render/draw_copies.h"

#include "engine/render/draw_direct.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zz {
namespace {

// The shifted terms of h make the order of the mixed values count, so swapped coordinates give
// another hash.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

}  // namespace

PictureCopies::PictureCopies(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  // Once broken_ is set, Usable refuses every key and callers fall back to their other ways of
  // drawing; Strip does not depend on it.
  broken_ = !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE);
}

// Must run while the renderer still lives, because SDL_DestroyRenderer frees the renderer's
// textures itself.
PictureCopies::~PictureCopies() {
  for (Page& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  if (strip_) SDL_DestroyTexture(strip_);
  if (scratch_) SDL_DestroyTexture(scratch_);
}

// Returns a texture at least `width` wide filled with the colour; the alpha is ignored and left to
// the caller. There is one strip for all colours, so the result holds its colour only until a call
// with another one, and a wider request may destroy it.
SDL_Texture* PictureCopies::Strip(SDL_Color color, int width) {
  if (!renderer_ || width <= 0 || width > kMaxStripWidth) return nullptr;
  const uint32_t rgb = (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
  if (strip_ && width > stripWidth_) {
    SDL_DestroyTexture(strip_);
    strip_ = nullptr;
  }
  if (!strip_) {
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    // At least the output's width, so fills no wider than the output do not force a new strip. If
    // the size query fails, outputWidth stays 0 and `width` decides.
    stripWidth_ = std::max(width, outputWidth);
    // No alpha channel: SDL's copy with one alpha for the whole strip is its fast blend.
    strip_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, stripWidth_, kStripRows);
    if (!strip_) return nullptr;
    // Marks the new strip as unfilled: rgb has a zero top byte and its complement has 0xFF there,
    // so the two differ for every colour, black included, and the fill below runs.
    stripColor_ = ~rgb;
  }
  if (stripColor_ != rgb) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(strip_, nullptr, &pixels, &pitch) != 0) return nullptr;
    for (int y = 0; y < kStripRows; ++y) {
      // The pitch is in bytes and may exceed the row's pixels, so rows are stepped in bytes before
      // the cast.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      std::fill(row, row + stripWidth_, 0xFF000000u | rgb);
    }
    SDL_UnlockTexture(strip_);
    stripColor_ = rgb;
  }
  return strip_;
}

uint64_t PictureCopies::Hash(const CopyKey& k) {
  auto bits = [](float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return uint64_t{b};
  };
  uint64_t h = (uint64_t(uint32_t(k.textureWidth)) << 32) | uint32_t(k.textureHeight);
  h = Mix(h, (bits(k.u0) << 32) | bits(k.v0));
  h = Mix(h, (bits(k.u1) << 32) | bits(k.v1));
  // Each value has its own bits: width from 48, height from 32, and the four 2-bit corners in 24
  // to 31.
  h = Mix(h, (uint64_t(uint16_t(k.width)) << 48) | (uint64_t(uint16_t(k.height)) << 32) | (uint64_t(k.corners) << 24));
  h = Mix(h, k.tint);
  // Every bit of the input reaches the low bits the tables index by.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h | 1;  // never 0, the empty mark of the seen table
}

// The page textures stay, and so do their old pixels; with no entries or shelves left, nothing
// refers to them and new copies write over them.
void PictureCopies::Clear() {
  entryCount_ = 0;
  partial_.active = false;
  index_.fill(0);
  seen_.fill(0);
  for (Page& p : pages_) {
    p.shelfCount = 0;
    p.top = 0;
  }
}

// Makes the pages count as stale once frame_ has passed kStaleFrames, so the new scene's copies
// can take their room. Copies already there can still be found until then, and using one dates its
// page anew.
void PictureCopies::BeginScene() {
  for (Page& p : pages_) p.lastUse = 0;
}

// Call once per frame, before anything is asked for: a skipped call leaves the pixel budget spent,
// and a repeated one breaks the unbroken runs that Admit counts.
void PictureCopies::BeginFrame(uint64_t generation) {
  ++frame_;
  madeThisFrame_ = 0;
  if (generation != generation_) {
    Clear();
    generation_ = generation;
  }
}

// A slot holds the entry's number plus one, so entry 0 is stored as 1 and 0 means empty. The
// search stops at the first empty slot, which is why an entry cannot simply be blanked out: keys
// that had probed past it would be lost.
int PictureCopies::Lookup(const CopyKey& key, uint64_t hash) const {
  for (size_t i = hash % kIndexSlots, n = 0; n < kIndexSlots; i = (i + 1) % kIndexSlots, ++n) {
    const int e = index_[i] - 1;
    if (e < 0) return -1;
    if (entries_[static_cast<size_t>(e)].key == key) return e;
  }
  return -1;
}

void PictureCopies::RebuildIndex() {
  index_.fill(0);
  for (int e = 0; e < entryCount_; ++e) {
    size_t i = Hash(entries_[static_cast<size_t>(e)].key) % kIndexSlots;
    while (index_[i] != 0) i = (i + 1) % kIndexSlots;
    index_[i] = static_cast<int16_t>(e + 1);
  }
}

// Shelves fill from left to right and are stacked downwards. The width is not checked for a new
// shelf, so the caller must have passed Usable first.
bool PictureCopies::PlaceIn(Page& page, int width, int height, int& x, int& y) {
  // The first shelf tall enough that would not waste more than a quarter of its height.
  for (int s = 0; s < page.shelfCount; ++s) {
    Shelf& shelf = page.shelves[static_cast<size_t>(s)];
    // A shelf 40 high takes a copy 30 high (10 wasted, 40 / 4 = 10) but not one 29 high (11
    // wasted).
    if (shelf.height >= height && shelf.height - height <= shelf.height / 4 && shelf.used + width <= kPageSide) {
      x = shelf.used;
      y = shelf.y;
      shelf.used += width;
      return true;
    }
  }
  if (page.shelfCount == kMaxShelves || page.top + height > kPageSide) return false;
  Shelf& shelf = page.shelves[static_cast<size_t>(page.shelfCount++)];
  shelf = {page.top, height, width};
  page.top += height;
  x = 0;
  y = shelf.y;
  return true;
}

// Closes the gaps in entries_ in place, which renumbers the entries, so the index has to be
// rebuilt before the next Lookup.
void PictureCopies::ResetPage(int page) {
  int kept = 0;
  for (int e = 0; e < entryCount_; ++e)
    if (entries_[static_cast<size_t>(e)].page != page) entries_[static_cast<size_t>(kept++)] = entries_[static_cast<size_t>(e)];
  entryCount_ = kept;
  RebuildIndex();
  // The unfinished copy has lost its reserved room; going on with it would write over whatever is
  // placed there next.
  if (partial_.page == page) partial_.active = false;
  Page& p = pages_[static_cast<size_t>(page)];
  p.shelfCount = 0;
  p.top = 0;
  ++stats_.pageResets;
}

bool PictureCopies::MakePage(int page) {
  Page& p = pages_[static_cast<size_t>(page)];
  if (p.texture) return true;
  // With a maker, every copy is written into its page by our own code, and a streaming page is
  // one the direct drawing can read: a frame blends its copies itself, not through SDL.
  const int access = maker_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
  p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, kPageSide, kPageSide);
  if (!p.texture) {
    broken_ = true;
    return false;
  }
  ++stats_.pages;
  return true;
}

// Optional: Place makes pages and DrawMade makes the buffer when they are missing, but then the
// cost falls within a frame.
void PictureCopies::Prepare() {
  for (int i = 0; i < kPreparedPages && !broken_; ++i) MakePage(i);
  if (maker_ && made_.empty()) made_.resize(static_cast<size_t>(kMadeRows) * kPageSide);
}

bool PictureCopies::Place(int width, int height, int& page, int& x, int& y) {
  // With the entry table full, free room on a page is no help; only emptying a page can free
  // entries, so the search goes straight to the last step.
  if (entryCount_ < kMaxEntries) {
    for (int i = 0; i < kMaxPages; ++i) {
      Page& p = pages_[static_cast<size_t>(i)];
      if (p.texture && PlaceIn(p, width, height, x, y)) {
        page = i;
        return true;
      }
    }
    // No room: a page no frame drew from lately is emptied before a new one is made (making one
    // clears 4 MiB), so copies of passing sizes (a zoom's) take turns in the pages there are.
    for (int i = 0; i < kMaxPages; ++i) {
      Page& p = pages_[static_cast<size_t>(i)];
      if (p.texture && p.lastUse + kStaleFrames < frame_) {
        ResetPage(i);
        if (!PlaceIn(p, width, height, x, y)) return false;
        page = i;
        return true;
      }
    }
    for (int i = 0; i < kMaxPages; ++i) {
      Page& p = pages_[static_cast<size_t>(i)];
      if (p.texture) continue;
      if (!MakePage(i)) return false;
      if (!PlaceIn(p, width, height, x, y)) break;
      page = i;
      return true;
    }
  }
  // Full: empty the page used longest ago, unless this frame drew from it.
  int oldest = 0;
  for (int i = 1; i < kMaxPages; ++i)
    if (pages_[static_cast<size_t>(i)].lastUse < pages_[static_cast<size_t>(oldest)].lastUse) oldest = i;
  Page& p = pages_[static_cast<size_t>(oldest)];
  // Places handed out this frame still point into the page, and emptying it would let new pixels
  // replace those being drawn. The caller goes without a copy instead.
  if (!p.texture || p.lastUse == frame_) return false;
  ResetPage(oldest);
  if (!PlaceIn(p, width, height, x, y)) return false;
  page = oldest;
  return true;
}

// Works in strips because made_ holds kMadeRows rows. Were that 64, 150 rows would go out as 64,
// 64 and 22. A failure midway leaves earlier strips written, which does no harm as the key is not
// indexed yet.
bool PictureCopies::DrawMade(const CopyKey& key, const Page& page, int x, int y, int firstRow, int rows) {
  if (made_.empty()) made_.resize(static_cast<size_t>(kMadeRows) * kPageSide);  // not prepared
  const SDL_Rect from = key.SourcePart();
  // The tint is packed with red on top: 0x80FF40C0 is red 128, green 255, blue 64, alpha 192.
  const SDL_Color tint{static_cast<Uint8>(key.tint >> 24), static_cast<Uint8>(key.tint >> 16),
                       static_cast<Uint8>(key.tint >> 8), static_cast<Uint8>(key.tint)};
  // A quarter-turned one: its corners on the copy's box.
  float xy[8];
  for (int i = 0; i < 4; ++i) {
    // Two bits per vertex, bit 0 for the right edge and bit 1 for the bottom. An upright quad has
    // corners 0xB4, read from the low end as 0, 1, 3, 2: top left, top right, bottom right, bottom
    // left.
    const int corner = (key.corners >> (2 * i)) & 3;
    xy[2 * i] = static_cast<float>(corner & 1 ? key.width : 0);
    xy[2 * i + 1] = static_cast<float>(corner & 2 ? key.height : 0);
  }
  for (int row = firstRow; row < firstRow + rows; row += kMadeRows) {
    const int strip = std::min(kMadeRows, firstRow + rows - row);
    const bool made = key.upright()
                          ? maker_->Render(key.texture, from, key.width, key.height, tint, row, strip, made_.data(), key.width)
                          : maker_->RenderTurned(key.texture, xy, key.u0, key.v0, key.u1, key.v1, tint, row, strip,
                                                 made_.data(), key.width);
    if (!made) return false;
    const SDL_Rect to{x, y + row, key.width, strip};
    if (SDL_UpdateTexture(page.texture, &to, made_.data(), key.width * 4) != 0) return false;
  }
  return true;
}

bool PictureCopies::Draw(const CopyKey& key, const Page& page, int x, int y, int firstRow, int rows) {
  if (maker_ && Makeable(key) && DrawMade(key, page, x, y, firstRow, rows)) return true;
  int access = SDL_TEXTUREACCESS_TARGET;
  if (SDL_QueryTexture(page.texture, nullptr, &access, nullptr, nullptr) != 0) return false;
  if (access == SDL_TEXTUREACCESS_TARGET) return DrawWithSdl(key, page.texture, x, y, firstRow, rows);
  // A streaming page: SDL draws the whole copy into the scratch texture at its corner, and its
  // pixels are written into the page from there.
  if (firstRow != 0 || rows != key.height || key.height > kMadeRows) return false;
  if (!scratch_)
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kPageSide, kMadeRows);
  if (made_.empty()) made_.resize(static_cast<size_t>(kMadeRows) * kPageSide);
  const SDL_Rect to{x, y, key.width, key.height};
  return scratch_ && DrawWithSdl(key, scratch_, 0, 0, 0, rows, made_.data()) &&
         SDL_UpdateTexture(page.texture, &to, made_.data(), key.width * 4) == 0;
}

// Draws rows of the copy into `into` and, with `readBack`, fetches them as tightly packed ARGB. It
// may be called in the middle of a frame, so the target, clip, viewport and blend modes in use are
// noted first and put back at the end.
bool PictureCopies::DrawWithSdl(const CopyKey& key, SDL_Texture* into, int x, int y, int firstRow, int rows,
                                uint32_t* readBack) {
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  const bool clipping = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  SDL_Rect clip{};
  if (clipping) SDL_RenderGetClipRect(renderer_, &clip);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_BlendMode textureBlend = SDL_BLENDMODE_BLEND, drawBlend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(key.texture, &textureBlend);
  SDL_GetRenderDrawBlendMode(renderer_, &drawBlend);
  // Up to here the state has only been read, so this failure has nothing to restore.
  if (SDL_SetRenderTarget(renderer_, into) != 0) {
    broken_ = true;
    return false;
  }
  // Cleared first: the quad's own pixels are replaced, not blended, and the rest stays clear.
  // Some of its rows: the same quad, clipped to them.
  const SDL_Rect area{x, y + firstRow, key.width, rows};
  SDL_RenderSetClipRect(renderer_, rows < key.height ? &area : nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer_, &area);
  SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
  const SDL_Color c{static_cast<Uint8>(key.tint >> 24), static_cast<Uint8>(key.tint >> 16),
                    static_cast<Uint8>(key.tint >> 8), static_cast<Uint8>(key.tint)};
  const float uvs[4][2] = {{key.u0, key.v0}, {key.u1, key.v0}, {key.u1, key.v1}, {key.u0, key.v1}};
  SDL_Vertex v[4];
  // The vertices span the whole copy even when a few rows are wanted, so each slice samples the
  // picture at the same points and the slices join without a step.
  for (int i = 0; i < 4; ++i) {
    const int corner = (key.corners >> (2 * i)) & 3;
    v[i].position = {static_cast<float>(x + (corner & 1 ? key.width : 0)),
                     static_cast<float>(y + (corner & 2 ? key.height : 0))};
    v[i].color = c;
    v[i].tex_coord = {uvs[i][0], uvs[i][1]};
  }
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  bool drawn = SDL_RenderGeometry(renderer_, key.texture, v, 4, kIndices, 6) == 0;
  // Must come before the target is put back, since SDL reads from the current target.
  if (drawn && readBack)
    drawn = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, readBack, key.width * 4) == 0;
  SDL_SetTextureBlendMode(key.texture, textureBlend);
  SDL_SetRenderTarget(renderer_, previous);
  // SDL brings back the window's own viewport by itself when the target returns to null; a texture
  // target needs it set again.
  if (previous) SDL_RenderSetViewport(renderer_, &viewport);
  SDL_RenderSetClipRect(renderer_, clipping ? &clip : nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, drawBlend);
  return drawn;
}

bool PictureCopies::Usable(const CopyKey& key) const {
  if (broken_ || !key.texture || key.width <= 0 || key.height <= 0 || key.width > kPageSide || key.height > kPageSide)
    return false;
  // With a maker the pages are streaming (SDL cannot draw into them): the maker writes a copy
  // it can make, SDL draws any other one through the scratch texture, kMadeRows rows at most.
  return !maker_ || Makeable(key) || key.height <= kMadeRows;
}

// The maker takes streaming textures of at least 2 by 2 pixels, and for an upright quad the part
// used must be that large too. An upright part one pixel wide therefore goes through SDL.
bool PictureCopies::Makeable(const CopyKey& key) const {
  int access = SDL_TEXTUREACCESS_STATIC;
  if (!(key.upright() || key.quarterTurned()) || key.textureWidth < 2 || key.textureHeight < 2 ||
      SDL_QueryTexture(key.texture, nullptr, &access, nullptr, nullptr) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  const SDL_Rect part = key.SourcePart();
  return !key.upright() || (part.w >= 2 && part.h >= 2);
}

void PictureCopies::Use(int e, CopyPlace& out) {
  const Entry& entry = entries_[static_cast<size_t>(e)];
  Page& page = pages_[static_cast<size_t>(entry.page)];
  page.lastUse = frame_;
  out = {page.texture, entry.x, entry.y};
}

// A miss changes nothing and is not counted as a request; that is Admit's work.
bool PictureCopies::Find(const CopyKey& key, CopyPlace& out) {
  if (!Usable(key) || entryCount_ == 0) return false;
  const int e = Lookup(key, Hash(key));
  if (e < 0) return false;
  Use(e, out);
  return true;
}

// With earlierFrames 2, a key first asked for in frame 10 is refused in 10 and 11 and admitted in
// 12. With 0, the second request is enough, even in the same frame. Each slot remembers one hash,
// so another key landing there starts the count over for both.
bool PictureCopies::Admit(const CopyKey& key, int earlierFrames) {
  if (!Usable(key)) return false;
  const uint64_t hash = Hash(key);
  const size_t slot = hash % kSeenSlots;
  if (seen_[slot] != hash) {
    seen_[slot] = hash;
    seenFrame_[slot] = frame_;
    seenFrames_[slot] = 0;
    return false;
  }
  if (seenFrame_[slot] != frame_) {
    // Only an unbroken run of frames counts: a zoom that passes a size again later (an elastic
    // one swings back through it) does not earn it a copy.
    const bool run = seenFrame_[slot] + 1 == frame_;
    seenFrame_[slot] = frame_;
    // Held at 255, since wrapping to 0 would take a long-wanted key's admission away.
    seenFrames_[slot] = run ? static_cast<uint8_t>(std::min<int>(seenFrames_[slot] + 1, UINT8_MAX)) : 0;
  }
  return seenFrames_[slot] >= earlierFrames;
}

// The caller makes sure that entryCount_ is below kMaxEntries and that the pixels are complete,
// because Find can return the copy from here on.
void PictureCopies::Add(const CopyKey& key, int page, int x, int y, CopyPlace& out) {
  const int e = entryCount_++;
  entries_[static_cast<size_t>(e)] = {key, page, x, y};
  size_t i = Hash(key) % kIndexSlots;
  while (index_[i] != 0) i = (i + 1) % kIndexSlots;
  index_[i] = static_cast<int16_t>(e + 1);
  ++stats_.made;
  Use(e, out);
}

// Makes the copy at once whatever the budget, but counts its pixels, so later MakeWithin calls of
// the frame have less left.
bool PictureCopies::Make(const CopyKey& key, CopyPlace& out) {
  if (!Usable(key)) return false;
  int page = -1, x = 0, y = 0;
  // Place may empty a page that held no entries, so the table can still be full after it succeeds.
  if (!Place(key.width, key.height, page, x, y) || entryCount_ >= kMaxEntries) return false;
  if (!Draw(key, pages_[static_cast<size_t>(page)], x, y, 0, key.height)) return false;
  const int64_t pixels = int64_t{key.width} * key.height;
  stats_.pixels += pixels;
  madeThisFrame_ += pixels;
  Add(key, page, x, y, out);
  return true;
}

bool PictureCopies::Affordable(const CopyKey& key) const {
  // Can be negative, as Make may overspend; the comparisons below then refuse.
  const int64_t left = kFramePixels - madeThisFrame_;
  if (int64_t{key.width} * key.height <= left) return true;
  if (!Sliceable(key)) return madeThisFrame_ == 0;  // made whole, as the only copy of its frame
  const bool resumed = partial_.active && partial_.key == key;
  // One copy at a time is made in slices. Another key may take over only after the unfinished one
  // has gone more than kStaleFrames frames without a slice, and at least one row must be
  // affordable.
  return (resumed || !partial_.active || partial_.frame + kStaleFrames < frame_) && left >= key.width;
}

// Returns true only when the copy is complete; false may mean that rows are still to come, so the
// caller draws the quad another way and asks again next frame.
bool PictureCopies::MakeWithin(const CopyKey& key, CopyPlace& out) {
  if (!Usable(key) || !Affordable(key)) return false;
  const int64_t left = kFramePixels - madeThisFrame_;
  const bool resumed = partial_.active && partial_.key == key;
  if (!resumed) {
    if (int64_t{key.width} * key.height <= left || !Sliceable(key)) return Make(key, out);
    int page = -1, x = 0, y = 0;
    if (!Place(key.width, key.height, page, x, y) || entryCount_ >= kMaxEntries) return false;
    // Room for the whole copy is taken with the first slice, so later slices need no search.
    partial_ = {key, page, x, y, 0, frame_, true};
  }
  // With 1000 pixels left, a copy 50 wide and 40 high gets 1000 / 50 = 20 rows now and its other
  // 20 in a later frame. Affordable has made sure of at least one row.
  const int rows = static_cast<int>(std::min<int64_t>(key.height - partial_.rows, left / key.width));
  Page& page = pages_[static_cast<size_t>(partial_.page)];
  if (!Draw(key, page, partial_.x, partial_.y, partial_.rows, rows)) {
    partial_.active = false;
    return false;
  }
  // Keeps the page from being emptied while the copy on it is still growing, though no entry
  // refers to it yet.
  page.lastUse = frame_;
  partial_.rows += rows;
  partial_.frame = frame_;
  const int64_t pixels = int64_t{rows} * key.width;
  stats_.pixels += pixels;
  madeThisFrame_ += pixels;
  if (partial_.rows < key.height) return false;
  partial_.active = false;
  // Other copies may have filled the table since the first slice.
  if (entryCount_ >= kMaxEntries) return false;
  Add(key, partial_.page, partial_.x, partial_.y, out);
  return true;
}

}  // namespace zz
