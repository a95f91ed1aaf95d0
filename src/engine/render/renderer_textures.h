// TextureCache: the image library's pictures as SDL textures of one SDL_Renderer. Sync()
// uploads the pictures that are new or changed since the last upload (every picture's version
// is remembered), so the look-ups of a frame never create anything. Sprites and textures are
// found by their address (the library's descriptors) or, for descriptors made elsewhere, by
// their picture's name.
//
//   TextureCache cache(sdlRenderer);
//   cache.SetLibrary(&ImageLibrary::Main());
//   cache.Sync();                                // after the art is drawn, and every frame
//   SDL_Texture* t = cache.Find(coinSprite);     // null when the picture is unknown or empty
//
// Pictures the library draws on demand are uploaded by the first Find that asks for them (the
// first frame that shows them), not by Sync.
//
// Fully transparent pixels take the colour of their visible neighbours at upload, so filtered
// edges do not darken (the pictures have straight alpha). Destroy the cache before its renderer.
//
// Memory: once a picture is a texture, the library lets its pixels go when it can draw them
// again (ImageLibrary::ReleasePixels), and the upload's own buffers are freed after each Sync
// that uploaded; a texture made again (another picture size, a new cache) asks the library for
// the pixels, which draws them anew. The textures are bounded by the library: one per picture.
// A scene lets go of the textures of pictures it never shows (LetGo); they are drawn again
// when next shown.
#pragma once

#include "engine/render/image_library.h"
#include "engine/render/sprite.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zz {

class TextureCache {
 public:
  // The side of the built-in soft round dot, pixels.
  static constexpr int kDotSize = 64;

  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The library whose pictures are uploaded (not owned); null: none. Forgets the old textures.
  void SetLibrary(ImageLibrary* library);
  const ImageLibrary* library() const { return library_; }

  // Uploads what changed in the library since the last call; cheap when nothing did.
  void Sync();

  // A picture drawn on demand is drawn and uploaded here, the first time it is asked for.
  SDL_Texture* Find(const Sprite* sprite);
  SDL_Texture* Find(const Texture* texture);
  SDL_Texture* Find(const ImageLibrary::Image* image);
  // The library's entry behind a descriptor (by address, else by name); null when unknown.
  const ImageLibrary::Image* ImageOf(const Sprite* sprite) const;
  const ImageLibrary::Image* ImageOf(const Texture* texture) const;

  // Destroys the textures of the named pictures that can be drawn again (set with a Redraw): a
  // scene that never shows them lets them go, and the first Find that asks for one again draws
  // and uploads it anew, as for a picture drawn on demand. Pictures that cannot be drawn again,
  // and names with no texture, are left as they are. Returns the texture bytes let go.
  size_t LetGo(const std::vector<std::string>& names);

  // A white disc with a soft edge, for particles without a picture of their own.
  SDL_Texture* softDot() const { return softDot_; }

  // Pictures uploaded since the cache was made (a picture uploaded twice counts twice).
  int uploads() const { return uploads_; }
  // Bytes of picture pixels the library let go after their upload, since the cache was made.
  size_t releasedBytes() const { return releasedBytes_; }
  // Changes whenever a texture of the cache is written or destroyed. Its textures carry the
  // cache's address as their SDL user data.
  uint64_t generation() const { return generation_; }
  size_t textureCount() const { return slots_.size(); }

  // Straight-alpha RGBA rows (top first) with the colour of transparent pixels taken from their
  // visible neighbours; `out` gets width * height * 4 bytes.
  static void BleedTransparentEdges(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);

 private:
  struct Slot {
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
    int width = 0, height = 0;
    bool pending = false;  // an on-demand picture not uploaded since it changed
  };
  // Pixels let go since the last trim above which the heap is trimmed.
  static constexpr size_t kTrimBytes = size_t{1} << 20;
  void Upload(const ImageLibrary::Image& image, Slot& slot);
  void Clear();
  // Textures are ARGB8888, the format SDL's software blitters are fastest with; on the software
  // renderer they are streaming, whose lock hands out the texture's own pixels (DirectOutput
  // reads them in place).
  SDL_Texture* MakeTexture(const uint32_t* argb, int width, int height);
  // Straight RGBA -> ARGB words, transparent pixels bled as BleedTransparentEdges does.
  static void ToBledArgb(const uint8_t* rgba, int width, int height, std::vector<uint32_t>& out);

  SDL_Renderer* renderer_;
  bool readable_ = false;
  ImageLibrary* library_ = nullptr;
  uint64_t syncedVersion_ = UINT64_MAX;
  size_t syncedCount_ = 0;
  std::unordered_map<const ImageLibrary::Image*, Slot> slots_;
  // Every sprite, texture and entry address of the library to its entry.
  std::unordered_map<const void*, const ImageLibrary::Image*> byAddress_;
  std::vector<uint8_t> redrawn_;
  std::vector<uint32_t> argb_;
  SDL_Texture* softDot_ = nullptr;
  int uploads_ = 0;
  size_t releasedBytes_ = 0;
  size_t releasedAtTrim_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace zz
