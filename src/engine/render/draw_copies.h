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
// Bounds: kMaxPages pages of kPageSide x kPageSide pixels (16 MiB), made when first needed;
// kMaxEntries copies. When they are full, the page used longest ago is emptied (never one used
// in this frame). Nothing is allocated once the pages exist. A copy is the same quad drawn by SDL
// into its page without blending, so it holds what SDL would have drawn (sampling, filtering,
// quarter turns), only not yet blended. Blended fills go through one opaque strip of their
// colour (kStripRows rows as wide as the output, made when first needed).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

namespace zz {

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
  int pageResets = 0;  // pages emptied to make room
  int pages = 0;       // pages made
};

class PictureCopies {
 public:
  // A power of two: texture coordinates k / kPageSide are exact in floats.
  static constexpr int kPageSide = 1024;
  static constexpr int kMaxPages = 4;
  static constexpr int kMaxEntries = 1024;
  static constexpr int kStripRows = 128;
  static constexpr int kMaxStripWidth = 4096;

  explicit PictureCopies(SDL_Renderer* renderer);
  ~PictureCopies();
  PictureCopies(const PictureCopies&) = delete;
  PictureCopies& operator=(const PictureCopies&) = delete;

  // Starts a frame. `generation` changes whenever a picture's texture is written or destroyed
  // (TextureCache::generation()); a change forgets every copy.
  void BeginFrame(uint64_t generation);
  // The ready copy for `key`; false when there is none.
  bool Find(const CopyKey& key, CopyPlace& out);
  // Whether a copy for `key` is worth making: true from the second time a key is asked for;
  // with `laterFrame`, only when that is in a later frame than the first (a picture drawn
  // twice at one size in a frame of a zoom is not worth a copy that the next frame's size
  // leaves unused).
  bool Admit(const CopyKey& key, bool laterFrame = false);
  // Makes the copy for `key` (drawing into a page: send what is queued first); false when it
  // does not fit or cannot be drawn.
  bool Make(const CopyKey& key, CopyPlace& out);
  // An opaque strip of `color` (its alpha ignored), at least `width` x kStripRows pixels, for
  // blended fills: a constant-alpha copy of a strip takes SDL's fast path, where a blended
  // fill takes a slow one per pixel. Null when it cannot be made that wide.
  SDL_Texture* Strip(SDL_Color color, int width);
  // Forgets every copy (the pages stay).
  void Clear();

  const CopyStats& stats() const { return stats_; }
  int entryCount() const { return entryCount_; }

 private:
  static constexpr int kMaxShelves = 64;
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
  bool Place(int width, int height, int& page, int& x, int& y);
  bool PlaceIn(Page& page, int width, int height, int& x, int& y);
  void ResetPage(int page);
  void RebuildIndex();
  bool Draw(const CopyKey& key, const Page& page, int x, int y);
  bool Usable(const CopyKey& key) const;
  void Use(int entry, CopyPlace& out);

  SDL_Renderer* renderer_;
  std::array<Page, kMaxPages> pages_{};
  std::array<Entry, kMaxEntries> entries_{};
  int entryCount_ = 0;
  std::array<int16_t, kIndexSlots> index_{};      // entry + 1, 0 empty
  std::array<uint64_t, kSeenSlots> seen_{};       // hashes of keys asked for without a copy
  std::array<uint64_t, kSeenSlots> seenFrame_{};  // the frame each was first asked for in
  uint64_t generation_ = UINT64_MAX;
  uint64_t frame_ = 1;
  SDL_Texture* strip_ = nullptr;
  int stripWidth_ = 0;
  uint32_t stripColor_ = 0;
  bool broken_ = false;  // render targets refused: no copies at all
  CopyStats stats_;
};

}  // namespace zz
