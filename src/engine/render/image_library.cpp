/*
 * Keeps named pictures in a deque, with one map from name to index and a second from the address
 * of an entry's sprite or texture to the same index. The setters check or convert their pixels
 * first, then get the entry from Entry, store the buffer and the redraw, and finish in Describe,
 * which fills both descriptors and raises the versions. Reading starts from a lookup; Pixels then
 * hands out the held buffer or has the redraw fill the caller's scratch. ReleasePixels drops a
 * buffer without touching a version, so a renderer sees no change.
 */
#include "engine/render/image_library.h"

#include <algorithm>
#include <cstring>

namespace zz {

const uint8_t* ImageLibrary::Image::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
  // Widened before multiplying, so large pictures do not overflow int. In a picture 10 wide, pixel
  // (3, 2) starts at (2 * 10 + 3) * 4 = 92.
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
  // Width and height stay set after the pixels are released, so the buffer's real size has to be
  // checked too.
  return at + 4 <= pixels.size() ? pixels.data() + at : nullptr;
}

std::string ImageLibrary::DarkLayerName(std::string_view lightName) {
  std::string name(lightName);
  name.append(kDarkLayerSuffix);
  return name;
}

ImageLibrary::ImageLibrary(float pixelScale) { SetPixelScale(pixelScale); }

ImageLibrary& ImageLibrary::Main() {
  static ImageLibrary library;
  return library;
}

// Finds the entry or makes it with its names, both kinds of map key and its dark layer link. A
// deque does not move its elements when it grows at the end, which keeps the addresses in
// byAddress_ and darkLayer valid; a vector would break them.
ImageLibrary::Image& ImageLibrary::Entry(std::string_view name) {
  auto it = byName_.find(name);
  if (it != byName_.end()) return images_[it->second];
  const std::size_t index = images_.size();
  Image& img = images_.emplace_back();
  img.name = std::string(name);
  img.texture.name = img.name;
  img.sprite.name = img.name;
  byName_.emplace(img.name, index);
  byAddress_.emplace(&img.sprite, index);
  byAddress_.emplace(&img.texture, index);
  // Pair a two-colour picture's layers whichever of them is made first.
  const std::string_view suffix = kDarkLayerSuffix;
  // For "coin.dark" the last five characters are cut and "coin" is looked up. The strict
  // comparison leaves a picture named just ".dark" to the other branch, since it has no light name
  // in front.
  if (name.size() > suffix.size() && name.ends_with(suffix)) {
    auto light = byName_.find(name.substr(0, name.size() - suffix.size()));
    if (light != byName_.end()) images_[light->second].darkLayer = &img;
  } else {
    auto dark = byName_.find(DarkLayerName(name));
    if (dark != byName_.end()) img.darkLayer = &images_[dark->second];
  }
  return img;
}

ImageLibrary::Image& ImageLibrary::Reserve(std::string_view name) { return Entry(name); }

// Copies size and placing into the entry and both descriptors. A pixelsPerUnit of zero or less
// becomes 100, so code dividing by it does not meet zero. The pixels and the dark layer link are
// left alone.
void ImageLibrary::Describe(Image& img, int width, int height, const PictureInfo& info) {
  img.width = width;
  img.height = height;
  img.texture.width = width;
  img.texture.height = height;
  img.texture.wrap = info.wrap;
  img.sprite.width = width;
  img.sprite.height = height;
  img.sprite.pixelsPerUnit = info.pixelsPerUnit > 0 ? info.pixelsPerUnit : 100;
  img.sprite.pivot = info.pivot;
  img.sprite.border = info.border;
  ++img.version;
  ++version_;
}

bool ImageLibrary::SetPixels(std::string_view name, int width, int height, std::vector<uint8_t> rgba,
                             const PictureInfo& info, Redraw redraw) {
  // The sign test comes first because a negative size cast to size_t would turn into a huge
  // number. Refusing before Entry also means that a bad call makes no empty entry. A 0 x 0 picture
  // with an empty buffer passes.
  if (width < 0 || height < 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  Image& img = Entry(name);
  img.pixels = std::move(rgba);
  img.redraw = std::move(redraw);
  img.onDemand = false;
  Describe(img, width, height, info);
  return true;
}

bool ImageLibrary::SetOnDemand(std::string_view name, int width, int height, const PictureInfo& info,
                               Redraw redraw) {
  if (width < 0 || height < 0 || !redraw) return false;
  Image& img = Entry(name);
  // Swapping with a temporary gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(img.pixels);
  img.redraw = std::move(redraw);
  img.onDemand = true;
  Describe(img, width, height, info);
  return true;
}

ImageLibrary::Image& ImageLibrary::SetFromRgba(std::string_view name, int width, int height,
                                               const uint8_t* rgba, int stride,
                                               const PictureInfo& info) {
  // Negative sizes count as 0, so the entry is still made and described, with an empty buffer.
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // With a null source the loop is skipped and the zero-filled buffer stays, a fully transparent
  // picture.
  for (int y = 0; y < height && rgba; ++y)
    std::memcpy(pixels.data() + y * row, rgba + static_cast<std::size_t>(y) * stride, row);
  // The copy is complete before the entry's old buffer is replaced, so the source may even be that
  // old buffer.
  Image& img = Entry(name);
  img.pixels = std::move(pixels);
  // A redraw left from an earlier SetPixels would let ReleasePixels drop these pixels and Pixels
  // bring back the former picture.
  img.redraw = nullptr;
  img.onDemand = false;
  Describe(img, width, height, info);
  return img;
}

ImageLibrary::Image& ImageLibrary::SetFromPremultipliedArgb32(std::string_view name, int width,
                                                              int height, const uint8_t* argb,
                                                              int stride,
                                                              const PictureInfo& info) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  if (argb) ConvertPremultipliedArgb32(argb, width, height, stride, pixels.data());
  Image& img = Entry(name);
  img.pixels = std::move(pixels);
  img.redraw = nullptr;
  img.onDemand = false;
  Describe(img, width, height, info);
  return img;
}

// Works in two passes: the first undoes the premultiplication, the second gives colour to
// transparent pixels. The second needs the whole picture converted, since it reads the rows above
// and below.
void ImageLibrary::ConvertPremultipliedArgb32(const uint8_t* argb, int width, int height, int stride,
                                              uint8_t* dst) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = argb + static_cast<std::size_t>(y) * stride;
    uint8_t* out = dst + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, src += 4, out += 4) {
      uint32_t word;
      // Reading a whole native word makes the shifts below right on either byte order, and memcpy
      // asks no alignment of the source.
      std::memcpy(&word, src, 4);
      const uint32_t a = word >> 24;
      // Alpha 0 has no colour to recover and would divide by zero below.
      if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      const uint32_t channel[3] = {(word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF};
      // Adding a / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
      // The cap covers a channel larger than its alpha, which would not fit a byte.
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>(std::min<uint32_t>(255, (channel[c] * 255 + a / 2) / a));
      out[3] = static_cast<uint8_t>(a);
    }
  }
  // Fully transparent pixels take their neighbours' colour, so filtered drawing does not pull a
  // dark fringe into the edges of a picture.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = dst + (static_cast<std::size_t>(y) * width + x) * 4;
      if (p[3] != 0) continue;
      uint32_t sum[3] = {0, 0, 0};
      uint32_t n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const uint8_t* q = dst + (static_cast<std::size_t>(ny) * width + nx) * 4;
          // Filled pixels keep alpha 0 and are skipped here, so colour spreads one pixel only and
          // the result does not depend on the scan order, although the buffer is changed in place.
          if (q[3] == 0) continue;
          sum[0] += q[0];
          sum[1] += q[1];
          sum[2] += q[2];
          ++n;
        }
      }
      if (n == 0) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
}

const ImageLibrary::Image* ImageLibrary::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &images_[it->second];
}

const Sprite* ImageLibrary::FindSprite(std::string_view name) const {
  const Image* img = Find(name);
  return img ? &img->sprite : nullptr;
}

const Texture* ImageLibrary::FindTexture(std::string_view name) const {
  const Image* img = Find(name);
  return img ? &img->texture : nullptr;
}

// Compares the address without reading through it, so null or a copy of a library sprite simply
// gives null.
const ImageLibrary::Image* ImageLibrary::ImageOf(const Sprite* sprite) const {
  auto it = byAddress_.find(sprite);
  return it == byAddress_.end() ? nullptr : &images_[it->second];
}

const ImageLibrary::Image* ImageLibrary::ImageOf(const Texture* texture) const {
  auto it = byAddress_.find(texture);
  return it == byAddress_.end() ? nullptr : &images_[it->second];
}

const ImageLibrary::Image* ImageLibrary::DarkLayerOf(const Sprite* light) const {
  const Image* img = ImageOf(light);
  return img ? img->darkLayer : nullptr;
}

// The result points into the entry's buffer or into scratch, so it holds only until that buffer is
// replaced, released or changed.
const uint8_t* ImageLibrary::Pixels(const Image& img, std::vector<uint8_t>& scratch) const {
  const std::size_t bytes = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4;
  if (bytes == 0) return nullptr;
  if (img.pixels.size() == bytes) return img.pixels.data();
  if (!img.redraw) return nullptr;
  // Emptied first so that a redraw which appends starts from nothing; the capacity stays for
  // reuse.
  scratch.clear();
  if (!img.redraw(scratch) || scratch.size() != bytes) return nullptr;
  return scratch.data();
}

std::size_t ImageLibrary::ReleasePixels(const Image& img) {
  auto it = byName_.find(img.name);
  // The name leads to the writable entry, and the address test turns away a copy or another
  // library's picture of the same name.
  if (it == byName_.end() || &images_[it->second] != &img) return 0;
  Image& entry = images_[it->second];
  if (!entry.redraw || entry.pixels.empty()) return 0;
  // Read before the swap, and capacity rather than size, as that is the memory given back.
  const std::size_t bytes = entry.pixels.capacity();
  std::vector<uint8_t>().swap(entry.pixels);
  return bytes;
}

std::size_t ImageLibrary::pixelBytes() const {
  std::size_t bytes = 0;
  for (const Image& img : images_) bytes += img.pixels.size();
  return bytes;
}

}  // namespace zz
