// BackdropCache: a background (its gradient and tile pattern) drawn once into a texture and
// copied in the frames after while nothing it depends on changed: the place on the screen, the
// gradient's colours, the tint, the tile picture and its scale and offset. A background that
// stays put (on the camera, or a menu's) then costs one opaque copy a frame instead of a
// gradient and a few hundred blended tiles; a flash is a white fill over the copy, so it
// changes nothing here.
//
// A background that changes from frame to frame (a zoom, a colour fade) is not composed: only a
// key asked for a second time is (headless, composed in the frame, the first time too). One that moves after it was composed (the camera zooming at
// the start of a level) is composed once at a smaller scale over more than its visible part
// (kMovingScale), and each frame of the move that stays within that is a stretched opaque copy
// of its part, not a gradient and a tile pattern drawn anew; once it stood still for a few
// frames (the move's end, not an elastic zoom's turn) it is composed again at its own size. Any
// other is drawn directly, once a frame.
//
// The renderer composes backgrounds on SDL's software renderer only: a graphics driver draws the
// gradient and tiles for little, and the texture would stay resident. Where that renderer draws
// into a surface of ours (headless), a background is composed in the frame where it shows (no
// texture target, no second pass over its pixels) into a streaming texture, which the direct
// drawing stretches while the background moves.
//
// Bound: one texture of the visible part's size (2 MiB for a 540 x 960 screen): the game shows
// one background at a time (the game's or the start screen's). A second background in the same
// frame does not take the slot from the first (which would compose both every frame); it is
// drawn directly.
//
//   cache.Prepare(view.w, view.h);               // at a scene's first frame
//   cache.BeginFrame();                          // once a frame, before drawing
//   BackdropKey key{...};
//   if (SDL_Texture* t = cache.Find(key)) { ... copy t ... }
//   else if (!cache.Admit(key)) { ... draw directly ... }
//   else if (SDL_Texture* t = cache.BeginCompose(key, &key.rect)) {
//     ... draw at -key.rect.x, -key.rect.y, or where it is when cache.composedInFrame() ...;
//     cache.EndCompose(); ... copy t, unless composed in the frame where it shows ... }
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

namespace zz {

class Material;

struct BackdropKey {
  SDL_Rect rect{};                 // output pixels: the visible part, the texture's size
  SDL_Rect placed{};               // output pixels: the whole background
  const Material* material = nullptr;
  uint32_t top = 0, bottom = 0;    // the gradient, RGBA bytes
  float tileScale[2]{}, tileOffset[2]{};
  uint32_t tint = 0;               // RGBA bytes
  const void* tile = nullptr;      // the tile picture's entry
  uint32_t tileVersion = 0;
  // Composed at a smaller scale around the visible part, for a background on the move: rect
  // and placed are then in the composition's pixels (the texture is rect's size).
  bool moving = false;
  bool operator==(const BackdropKey& o) const {
    return rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h &&
           placed.x == o.placed.x && placed.y == o.placed.y && placed.w == o.placed.w && placed.h == o.placed.h &&
           moving == o.moving && SameLook(o);
  }
  // The same background wherever it lies: everything but rect and placed.
  bool SameLook(const BackdropKey& o) const {
    return material == o.material && top == o.top && bottom == o.bottom && tileScale[0] == o.tileScale[0] &&
           tileScale[1] == o.tileScale[1] && tileOffset[0] == o.tileOffset[0] && tileOffset[1] == o.tileOffset[1] &&
           tint == o.tint && tile == o.tile &&
           tileVersion == o.tileVersion;
  }
};

class BackdropCache {
 public:
  static constexpr int kSlots = 1;
  // Larger backgrounds are drawn directly.
  static constexpr int kMaxSide = 4096;
  // The frames in a row a background whose look is composed elsewhere (the same one moved) is
  // copied from that composition before it is composed at its own place: the frames an elastic
  // zoom turns in stand still for two frames and move on, and would compose it for nothing.
  static constexpr int kMovedFramesBeforeCompose = 2;
  // A moving background's composition covers this many times its visible part's width and
  // height, in a texture of the visible part's size: a zoom out by up to this much (the level
  // start's is about 1.2) stays within it.
  static constexpr float kMovingScale = 1.3f;

  explicit BackdropCache(SDL_Renderer* renderer);
  ~BackdropCache();
  BackdropCache(const BackdropCache&) = delete;
  BackdropCache& operator=(const BackdropCache&) = delete;

  // A new frame: a slot used in the frame before may be given to another background.
  void BeginFrame() { ++frame_; }
  // The composed texture for `key`, or null.
  SDL_Texture* Find(const BackdropKey& key);
  // Whether `key`, not composed, was asked for before (among the last kRemembered keys missed),
  // and in each of the `earlierFrames` frames just before this one. Composed in the frame
  // (headless), a background is composed the first time it is asked for when `earlierFrames`
  // is 0: there composing costs about what drawing it directly does (its tiles come from one
  // ready copy) plus one copy of its pixels, so a scene's first frame, which uploads the
  // pictures anyway, composes it rather than the frame after.
  bool Admit(const BackdropKey& key, int earlierFrames = 0);
  // A composed background of the same look as `key` placed elsewhere (the same one zoomed or
  // moved) whose texture holds all of key.rect: the texture, with `source` set to the part of it
  // (texture pixels, rows down) that shows as key.rect. A zooming background is copied from it,
  // stretched, instead of drawn anew every frame of the zoom. Null when none holds it.
  SDL_Texture* FindMoved(const BackdropKey& key, SDL_FRect& source);
  // Whether a background of the same look as `key` is composed, wherever it lies.
  bool HasLook(const BackdropKey& key) const;
  // Makes the slot for `key` (a texture of key.rect's size) ready for the layers, cleared: the
  // render target; null when render targets are not available or every slot already served
  // another background this frame, and the caller draws directly. Where the renderer draws into
  // its own surface (SDL's software renderer headless), the layers are drawn in the frame
  // instead, over `inFrame` (output pixels, key.rect's size; clipped to it), where the direct
  // drawing draws, and EndCompose copies them into the texture (a streaming one, which the
  // direct drawing reads back, stretched, while the background moves); the caller draws them
  // there shifted by inFrame's corner, then covers those pixels (they already are the copy
  // when inFrame is key.rect), and draws directly when it returns null.
  SDL_Texture* BeginCompose(const BackdropKey& key, const SDL_Rect* inFrame = nullptr);
  // Back to the renderer's own output, with its viewport and clip as they were; false when the
  // composition could not be kept (then nothing is composed).
  bool EndCompose();
  // Whether the last composition was drawn in the frame (BeginCompose's `inFrame`).
  bool composedInFrame() const { return inFrame_; }
  // Makes the slot's texture at `width` x `height` (the view's size, which a background covering
  // it is composed at) if it has none, so the first compose does not make it in a frame of play
  // (it clears 2 MiB at 540 x 960, in pages the system hands out then).
  void Prepare(int width, int height);
  // Backgrounds composed since the cache was made, and the textures made for them.
  int composes() const { return composes_; }
  int texturesMade() const { return texturesMade_; }

 private:
  struct Slot {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    BackdropKey key{};
    bool valid = false;
    uint64_t lastUse = 0;
    uint64_t frame = 0;  // the frame it was last used in
  };
  // The slot's texture at this size (made anew when its size differs); false when it cannot be.
  bool MakeTexture(Slot& slot, int width, int height);

  SDL_Renderer* renderer_;
  std::array<Slot, kSlots> slots_{};
  struct Missed {
    BackdropKey key{};
    uint64_t frame = 0;  // the last frame it was asked for in
    int run = 0;         // the frames in a row before that one it was asked for in
  };
  static constexpr int kRemembered = 2;
  std::array<Missed, kRemembered> missed_{};
  int nextMissed_ = 0;
  uint64_t clock_ = 0;
  uint64_t frame_ = 1;
  int composes_ = 0;
  int texturesMade_ = 0;
  bool unsupported_ = false;
  // Composed in the frame only (the renderer draws into a surface of its own): the texture is a
  // streaming one, whose pixels the direct drawing reads (DirectOutput::Stretch).
  bool streaming_ = false;
  SDL_Rect savedClip_{};
  bool savedClipping_ = false;
  Slot* composing_ = nullptr;
  SDL_Surface* output_ = nullptr;  // the renderer's surface composed into, while inFrame_
  SDL_Rect area_{};                // the part of it
  bool inFrame_ = false;
};

}  // namespace zz
