// ImageLibrary: the pictures the game draws at start-up, by name. Each picture is a straight-alpha
// RGBA8 pixel buffer with its Texture and Sprite descriptors; the game keeps `const Sprite*` and
// `const Texture*` from here, and a renderer uploads the pixels (and uploads again when a
// picture's version changes, e.g. after the art is redrawn for another pixel scale).
//
//   ImageLibrary& lib = ImageLibrary::Main();
//   PictureInfo info;
//   info.pixelsPerUnit = 64 * lib.pixelScale();
//   lib.SetFromPremultipliedArgb32("coin", w, h, cairoData, cairoStride, info);
//   const Sprite* coin = lib.FindSprite("coin");       // the same address for the whole run
//   for (const ImageLibrary::Image& img : lib.images())  // creation order
//     if (img.version != uploadedVersion[img.name]) Upload(img.pixels.data(), img.width, ...);
//
// Addresses: an entry, its Texture and its Sprite never move once made (Reserve or a Set...);
// setting new pixels under the same name updates them in place and bumps the version. An entry
// can be reserved before it is drawn (its sizes read 0 until then), so tables can hold its
// sprite early.
//
// On demand: a large picture only some screens show can be set by its size alone
// (SetOnDemand); a renderer draws and uploads it the first time it is drawn.
//
// Pixels after upload: a picture that can be drawn again (it was set with a Redraw, as the
// game's art is) lets its pixels go once a renderer has made its texture (ReleasePixels), so no
// CPU copy of it stays; whoever needs its pixels later (a texture made again, another renderer)
// asks Pixels(), which draws them anew. Pictures without a Redraw keep their pixels.
//
// Two-colour pictures (the "TwoColor" material: a dark layer tinted "_BlackColor" under a light
// layer tinted "_WhiteColor"): the sprite the game holds is the light layer, the dark layer is
// the picture named DarkLayerName(light name), of the same size and pivot.
//
// Wrap: Repeat marks a picture made to repeat seamlessly: Tiled draws repeat it; a Sliced draw of
// a bordered picture that repeats should repeat its centre rather than stretch it: the nearest
// whole number of copies (at least one), each stretched a little to fill the length exactly, so
// the teeth of spiked walls keep their shape at any length and none is cut in half.
//
// Bounds: one entry per name, and entries are never removed, so the library holds what the game
// names (its art: about a hundred and twenty pictures). Pixels are held only by pictures that
// cannot be drawn again and by those not yet made textures: once the game's art is uploaded the
// library holds no pixels at all (pixelBytes() is 0).
//
// Threads: reading is safe from any thread while nobody writes; writes are for one thread.
#pragma once

#include "engine/core/math.h"
#include "engine/render/sprite.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

// How a picture sits in the world and how it is sliced.
struct PictureInfo {
  float pixelsPerUnit = 100;   // pixels of the picture per world unit (or canvas unit / 100)
  Vec2 pivot{0.5f, 0.5f};      // 0 ... 1 of the picture, (0, 0) bottom-left
  SpriteBorder border{};       // nine-slice borders, pixels
  TextureWrap wrap = TextureWrap::Clamp;
};

class ImageLibrary {
 public:
  // Draws a picture's pixels again into `rgba` (width * height * 4 straight bytes, top row
  // first); false when it cannot. Called on the thread that asks for the pixels.
  using Redraw = std::function<bool(std::vector<uint8_t>& rgba)>;

  struct Image {
    std::string name;
    int width = 0;   // pixels
    int height = 0;  // pixels
    // Straight (not premultiplied) alpha, R G B A bytes, the top row first, width * 4 bytes a row.
    std::vector<uint8_t> pixels;
    Texture texture;
    Sprite sprite;
    // 0 until the first pixels; bumped by every change of pixels or descriptors.
    uint32_t version = 0;
    // Of a two-colour picture's light layer: its dark layer entry (null for other pictures).
    const Image* darkLayer = nullptr;

    // Set with the pixels of a picture that can be drawn again; empty for the others.
    Redraw redraw;
    // Drawn when first shown (SetOnDemand): a renderer uploads it when it is first drawn.
    bool onDemand = false;

    // The four bytes of pixel (x, y), y = 0 the top row; null outside the picture or once the
    // pixels were let go (ImageLibrary::Pixels draws them again).
    const uint8_t* PixelAt(int x, int y) const;
    bool holdsPixels() const { return !pixels.empty(); }
  };

  static constexpr std::string_view kDarkLayerSuffix = ".dark";
  static std::string DarkLayerName(std::string_view lightName);

  // `pixelScale`: output pixels per logical pixel the art is drawn for (1 for the 540 x 960
  // canvas, 2 on a 2x screen).
  explicit ImageLibrary(float pixelScale = 1);
  ImageLibrary(const ImageLibrary&) = delete;
  ImageLibrary& operator=(const ImageLibrary&) = delete;

  // The game's library (drawn at start-up, kept for the run).
  static ImageLibrary& Main();

  float pixelScale() const { return pixelScale_; }
  // A new scale for the next drawing; the pictures already held stay as they are until redrawn.
  void SetPixelScale(float scale) { pixelScale_ = scale > 0 ? scale : 1; }

  // The entry `name`, made empty (0 x 0) when missing. Its address is stable.
  Image& Reserve(std::string_view name);

  // Straight RGBA8 rows (`stride` bytes apart) become the pixels of `name`.
  Image& SetFromRgba(std::string_view name, int width, int height, const uint8_t* rgba, int stride,
                     const PictureInfo& info);
  // Takes the buffer as it is (width * height * 4 straight RGBA bytes, top row first). A buffer
  // of the wrong size is refused: the entry is left as it was and false is returned.
  bool SetPixels(std::string_view name, int width, int height, std::vector<uint8_t> rgba,
                 const PictureInfo& info, Redraw redraw = {});
  // A picture known by its size and placing, drawn by `redraw` only when first needed (a large
  // picture that only some screens show). False, and the entry left as it was, without a redraw
  // or with a negative size.
  bool SetOnDemand(std::string_view name, int width, int height, const PictureInfo& info, Redraw redraw);
  // Cairo's CAIRO_FORMAT_ARGB32 (premultiplied, native-endian 32-bit words) rows become the
  // straight-alpha pixels of `name`.
  Image& SetFromPremultipliedArgb32(std::string_view name, int width, int height,
                                    const uint8_t* argb, int stride, const PictureInfo& info);

  // Premultiplied native-endian ARGB32 -> straight RGBA8 (dst: width * height * 4 bytes).
  static void ConvertPremultipliedArgb32(const uint8_t* argb, int width, int height, int stride,
                                         uint8_t* dst);

  const Image* Find(std::string_view name) const;
  const Sprite* FindSprite(std::string_view name) const;
  const Texture* FindTexture(std::string_view name) const;
  // The entry that holds this sprite or texture (null for one from elsewhere).
  const Image* ImageOf(const Sprite* sprite) const;
  const Image* ImageOf(const Texture* texture) const;
  // The dark layer of a two-colour picture, null when the picture has none (never allocates).
  const Image* DarkLayerOf(const Sprite* light) const;

  // Every entry, in the order they were made.
  const std::deque<Image>& images() const { return images_; }
  std::size_t size() const { return images_.size(); }
  // Bumped by every change of any picture.
  uint64_t version() const { return version_; }
  // Bytes held in pixel buffers.
  std::size_t pixelBytes() const;

  // The pixels of `img`: its own while held, else drawn again into `scratch` by its Redraw;
  // null when it has none (an empty picture, or a redraw that failed or gave another size).
  const uint8_t* Pixels(const Image& img, std::vector<uint8_t>& scratch) const;
  // Lets go the pixels of `img` (an entry of this library) when it can be drawn again; returns
  // the bytes freed (0 for a picture without a Redraw). The version stays: the picture is the
  // same.
  std::size_t ReleasePixels(const Image& img);

 private:
  Image& Entry(std::string_view name);
  void Describe(Image& img, int width, int height, const PictureInfo& info);

  float pixelScale_ = 1;
  std::deque<Image> images_;
  std::map<std::string, std::size_t, std::less<>> byName_;
  std::map<const void*, std::size_t> byAddress_;
  uint64_t version_ = 0;
};

}  // namespace zz
