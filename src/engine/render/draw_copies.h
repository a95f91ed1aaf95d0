// PictureCopies: tinted and resized copies of pictures for SDL's software renderer, kept in a
// few atlas pages. The software renderer draws a picture that is stretched or tinted through a
// slow generic blitter (and, stretched with blending, through two temporary surfaces every
// time); a copy already at the drawn size and colour is then drawn with its fast blending copy.
//
//   PictureCopies copies(sdlRenderer);
//   copies.BeginFrame(textureCache.generation());      // every frame
//   CopyPlace at;
//   if (copies.Find(key, at) || (copies.Admit(key) && copies.Make(key, at)))
//     ... draw at.page's rectangle at.x, at.y (key.width x key.height) 1:1
//
// A copy is made the second time its key is asked for (in the same frame or a later one), so a
// picture whose tint or size changes every frame never fills the pages; it is drawn directly.
// Bounds: kMaxPages pages of kPageSide x kPageSide pixels (16 MiB), kPreparedPages of them made
// by Prepare at a level's start and the rest when first needed; kMaxEntries copies. A page no
// frame drew from in kStaleFrames frames is emptied before another page is made; when all are
// made and full, the page used longest ago is emptied (never one used in this frame). Nothing
// is allocated once the pages exist. A copy is the same quad drawn by SDL into its page without
// blending (an upright or quarter-turned one drawn the same way by the maker, DirectOutput, when there is one), so
// it holds what SDL would have drawn (sampling, filtering, quarter turns), only not yet blended. Blended fills go through one opaque strip of their
// colour (kStripRows rows as wide as the output, made when first needed).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace zz {

class DirectOutput;

// An upright quad of a picture as the batch would send it: its texture coordinates at its
// first corner (u0, v0) and third (u1, v1), its size in whole output pixels, the corner of its
// box each vertex lies on (2 bits each: 1 right, 2 bottom; vertex 0 lowest), and its colour.
struct CopyKey {
  SDL_Texture* texture = nullptr;
  // The texture's size: the hash takes it instead of the texture's address, so which copies
  // are made (and so every pixel) is the same on every run.
  int textureWidth = 0, textureHeight = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  int width = 0, height = 0;  // output pixels
  uint8_t corners = 0;
  uint32_t tint = 0xFFFFFFFF;  // RGBA bytes
  // Upright: vertex 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, and the texture
  // coordinates rising with them (not mirrored).
  bool upright() const { return corners == 0xB4 && u1 > u0 && v1 > v0; }
  // Turned a quarter either way, not mirrored: u runs down the box and v to its left (vertex 1
  // below vertex 0, vertex 3 left of it), or u up and v to the right.
  bool quarterTurned() const { return (corners == 0x2D || corners == 0xD2) && u1 > u0 && v1 > v0; }
  // The part of the texture (texture pixels) SDL's software renderer takes for u0 ... v1.
  SDL_Rect SourcePart() const {
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    SDL_Rect r{static_cast<int>(u0 * w), static_cast<int>(v0 * h), 0, 0};
    r.w = static_cast<int>(u1 * w - static_cast<float>(r.x));
    r.h = static_cast<int>(v1 * h - static_cast<float>(r.y));
    return r;
  }
  bool operator==(const CopyKey& o) const {
    return texture == o.texture && u0 == o.u0 && v0 == o.v0 && u1 == o.u1 && v1 == o.v1 && width == o.width &&
           height == o.height && corners == o.corners && tint == o.tint;
  }
};

struct CopyPlace {
  SDL_Texture* page = nullptr;
  int x = 0, y = 0;  // the copy's top-left in the page (key.width x key.height)
};

struct CopyStats {
  int made = 0;        // copies drawn into the pages
  int64_t pixels = 0;  // their pixels
  int pageResets = 0;  // pages emptied to make room
  int pages = 0;       // pages made
};

class PictureCopies {
 public:
  // A power of two: texture coordinates k / kPageSide are exact in floats.
  static constexpr int kPageSide = 1024;
  static constexpr int kMaxPages = 4;
  static constexpr int kPreparedPages = 3;
  static constexpr int kMaxEntries = 1024;
  static constexpr int kStripRows = 128;
  static constexpr int kMaxStripWidth = 4096;
  // Pixels of copies a frame makes for quads that are drawn as fast without one (MakeWithin):
  // the rest wait for later frames, so a level's start, which asks for a dozen at once (the
  // lava's layers among them, 137,000 pixels each), spreads them over a few frames instead of
  // taking 2 ms in one.
  static constexpr int kFramePixels = 40000;

  explicit PictureCopies(SDL_Renderer* renderer);
  ~PictureCopies();
  PictureCopies(const PictureCopies&) = delete;
  PictureCopies& operator=(const PictureCopies&) = delete;

  // Starts a frame. `generation` changes whenever a picture's texture is written or destroyed
  // (TextureCache::generation()); a change forgets every copy.
  void BeginFrame(uint64_t generation);
  // The ready copy for `key`; false when there is none.
  bool Find(const CopyKey& key, CopyPlace& out);
  // Whether a copy for `key` is worth making: true from the second time a key is asked for,
  // once it was asked for in each of the `earlierFrames` frames just before this one (a picture
  // drawn twice at one size in a frame of a zoom, or in the frames the zoom stands still, is not
  // worth a copy that the next frame's size leaves unused).
  bool Admit(const CopyKey& key, int earlierFrames = 0);
  // Whether MakeWithin would make some of the copy for `key` in this frame.
  bool Affordable(const CopyKey& key) const;
  // Makes the copy for `key` (drawing into a page: send what is queued first); false when it
  // does not fit or cannot be drawn.
  bool Make(const CopyKey& key, CopyPlace& out);
  // Makes the copy for `key` of a quad that is drawn as fast without one, within this frame's
  // budget: whole when it fits in what the frame has left of kFramePixels; a larger one (upright
  // with a maker, or turned a quarter) in rows, kFramePixels a frame over this frame and the next
  // ones it is asked for in, one such copy at a time. True once it is whole (`out` holds it);
  // until then the quad is drawn without it. The same frames make the same rows on every run,
  // and a copy made in rows is the one made whole, pixel for pixel.
  bool MakeWithin(const CopyKey& key, CopyPlace& out);
  // An opaque strip of `color` (its alpha ignored), at least `width` x kStripRows pixels, for
  // blended fills: a constant-alpha copy of a strip takes SDL's fast path, where a blended
  // fill takes a slow one per pixel. Null when it cannot be made that wide.
  SDL_Texture* Strip(SDL_Color color, int width);
  // Makes the first kPreparedPages pages now (at a level's start), not in a frame of play (making
  // one clears 4 MiB): a level's start and the end of its camera zoom fill that many.
  void Prepare();
  // Where upright copies are drawn without SDL (filtered and tinted in one pass, with no
  // temporary surfaces) and quarter-turned ones (their texels looked up once per row and
  // column, where SDL's triangles work per pixel), then written into their page; null: SDL
  // draws them. Not owned.
  void SetMaker(DirectOutput* maker) { maker_ = maker; }
  // A new scene starts: the copies stay findable, but every page counts as not drawn from
  // lately, so the new scene's copies take pages the last scene filled rather than new ones.
  void BeginScene();
  // Forgets every copy (the pages stay).
  void Clear();

  const CopyStats& stats() const { return stats_; }
  int entryCount() const { return entryCount_; }

 private:
  static constexpr int kMaxShelves = 64;
  // A page no frame drew from in this many frames is emptied before another page is made.
  static constexpr uint64_t kStaleFrames = 4;
  static constexpr int kIndexSlots = 2 * kMaxEntries;
  static constexpr int kSeenSlots = 512;

  struct Shelf {
    int y = 0, height = 0, used = 0;
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::array<Shelf, kMaxShelves> shelves{};
    int shelfCount = 0;
    int top = 0;  // first row below the shelves
    uint64_t lastUse = 0;
  };
  struct Entry {
    CopyKey key{};
    int page = -1;
    int x = 0, y = 0;
  };

  static uint64_t Hash(const CopyKey& key);
  int Lookup(const CopyKey& key, uint64_t hash) const;
  bool MakePage(int page);
  bool Place(int width, int height, int& page, int& x, int& y);
  bool PlaceIn(Page& page, int width, int height, int& x, int& y);
  void ResetPage(int page);
  void RebuildIndex();
  // Draws rows [firstRow, firstRow + rows) of the copy for `key` at (x, y) of `page`.
  bool Draw(const CopyKey& key, const Page& page, int x, int y, int firstRow, int rows);
  // Draws them through maker_, a strip of rows at a time; false when the maker cannot.
  bool DrawMade(const CopyKey& key, const Page& page, int x, int y, int firstRow, int rows);
  // Draws them with SDL into the target texture `into` at (x, y), and reads them back into
  // `readBack` (key.width pixels a row) when it is given.
  bool DrawWithSdl(const CopyKey& key, SDL_Texture* into, int x, int y, int firstRow, int rows,
                   uint32_t* readBack = nullptr);
  bool Usable(const CopyKey& key) const;
  // Whether maker_ can make the copy: upright or quarter-turned, from a picture it can read.
  bool Makeable(const CopyKey& key) const;
  // Whether its copy can be made in rows that come out as the whole copy would.
  bool Sliceable(const CopyKey& key) const { return (maker_ && key.upright()) || key.quarterTurned(); }
  // A made copy into the index, and to `out`.
  void Add(const CopyKey& key, int page, int x, int y, CopyPlace& out);
  void Use(int entry, CopyPlace& out);

  static constexpr int kMadeRows = 32;

  SDL_Renderer* renderer_;
  DirectOutput* maker_ = nullptr;
  std::vector<uint32_t> made_;  // kMadeRows rows of a page, filled by the maker
  std::array<Page, kMaxPages> pages_{};
  std::array<Entry, kMaxEntries> entries_{};
  int entryCount_ = 0;
  std::array<int16_t, kIndexSlots> index_{};      // entry + 1, 0 empty
  std::array<uint64_t, kSeenSlots> seen_{};       // hashes of keys asked for without a copy
  std::array<uint64_t, kSeenSlots> seenFrame_{};  // the last frame each was asked for in
  std::array<uint8_t, kSeenSlots> seenFrames_{};  // the frames before it that asked for it
  uint64_t generation_ = UINT64_MAX;
  uint64_t frame_ = 1;
  int64_t madeThisFrame_ = 0;  // pixels
  // The copy being made in rows (MakeWithin); its place is taken in its page. Given up when no
  // frame made any of it for kStaleFrames frames, or its page is emptied.
  struct Partial {
    CopyKey key{};
    int page = -1, x = 0, y = 0;
    int rows = 0;        // made so far
    uint64_t frame = 0;  // the last frame that made some
    bool active = false;
  };
  Partial partial_;
  SDL_Texture* strip_ = nullptr;
  // Where SDL draws a copy the maker cannot make (a mirrored quad) before it goes into its
  // streaming page: kPageSide x kMadeRows, made when first needed.
  SDL_Texture* scratch_ = nullptr;
  int stripWidth_ = 0;
  uint32_t stripColor_ = 0;
  bool broken_ = false;  // render targets refused: no copies at all
  CopyStats stats_;
};

}  // namespace zz
