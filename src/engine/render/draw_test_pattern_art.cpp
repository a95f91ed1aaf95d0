// The test pattern's pictures, rasterised here with 4 x 4 samples a pixel: a few plain shapes
// are enough, and the engine must not depend on the game's art.
#include "engine/render/draw_test_pattern.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace zz {
namespace {

class Raster {
 public:
  Raster(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

  // Paints colour `c` where `inside(x, y)` holds; x, y in pixels, y = 0 the top row.
  void Fill(const std::function<bool(float x, float y)>& inside, Color c) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
        if (hits == 0) continue;
        const float a = c.a * static_cast<float>(hits) / 16.0f;
        float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        // Premultiplied "over".
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
      }
  }

  void Put(ImageLibrary& lib, std::string_view name, const PictureInfo& info) const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
      const float a = px_[i + 3];
      for (int k = 0; k < 3; ++k)
        out[i + k] = static_cast<uint8_t>(std::lround(std::clamp(a > 0 ? px_[i + k] / a : 0.0f, 0.0f, 1.0f) * 255));
      out[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
    lib.SetPixels(name, w_, h_, std::move(out), info);
  }

 private:
  int w_, h_;
  std::vector<float> px_;
};

auto Disc(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
auto Box(float x0, float y0, float x1, float y1, float radius = 0) {
  return [=](float x, float y) {
    const float qx = std::max({x0 + radius - x, x - (x1 - radius), 0.0f});
    const float qy = std::max({y0 + radius - y, y - (y1 - radius), 0.0f});
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= radius * radius;
  };
}

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.62f, 0.64f, 0.7f, 1};

PictureInfo Info(float ppu, SpriteBorder border = {}, TextureWrap wrap = TextureWrap::Clamp) {
  PictureInfo info;
  info.pixelsPerUnit = ppu;
  info.border = border;
  info.wrap = wrap;
  return info;
}

}  // namespace

void DrawTestPatternArt(ImageLibrary& lib) {
  {  // A ball with a band, so its turn shows.
    Raster r(64, 64);
    r.Fill(Disc(32, 32, 31), kWhite);
    r.Fill([](float x, float y) { return std::fabs(x - y) < 7 && (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900; },
           kGrey);
    r.Put(lib, "tp_ball", Info(64));
  }
  {  // A panel for nine-slicing: 16-pixel corners.
    Raster r(48, 48);
    r.Fill(Box(0, 0, 48, 48, 14), kGrey);
    r.Fill(Box(4, 4, 44, 44, 10), kWhite);
    r.Put(lib, "tp_panel", Info(64, {16, 16, 16, 16}));
  }
  {  // A spiked wall: a cap at each end, teeth in the repeating middle.
    Raster r(32, 48);
    r.Fill(Box(0, 0, 14, 48), kWhite);
    r.Fill(
        [](float x, float y) {
          if (y < 8 || y > 40) return false;
          const float t = std::fabs(y - 24) / 16;
          return x >= 14 && x <= 14 + 17 * (1 - t);
        },
        kWhite);
    r.Put(lib, "tp_spike", Info(64, {0, 8, 0, 8}, TextureWrap::Repeat));
  }
  {  // The cannon: a dark body under light highlights.
    Raster dark(64, 64), light(64, 64);
    dark.Fill(Box(8, 16, 56, 60, 10), kWhite);
    dark.Fill(Box(24, 0, 40, 24, 4), kWhite);
    light.Fill(Box(14, 22, 50, 30, 4), kWhite);
    light.Fill(Disc(32, 44, 8), kWhite);
    light.Put(lib, "tp_cannon", Info(64));
    dark.Put(lib, ImageLibrary::DarkLayerName("tp_cannon"), Info(64));
  }
  {  // A laser beam: a bright core between soft edges, repeating along its length.
    Raster r(32, 32);
    r.Fill(Box(0, 4, 32, 28), Color{1, 1, 1, 0.35f});
    r.Fill(Box(0, 11, 32, 21), kWhite);
    r.Fill(Box(6, 14, 26, 18, 2), Color{1, 0.95f, 0.6f, 1});
    r.Put(lib, "tp_beam", Info(64, {}, TextureWrap::Repeat));
  }
  {  // The finish line's chequers.
    Raster r(32, 32);
    r.Fill(Box(0, 0, 32, 32), kWhite);
    r.Fill([](float x, float y) { return (static_cast<int>(x / 16) + static_cast<int>(y / 16)) % 2 == 0; },
           Color{0.1f, 0.1f, 0.12f, 1});
    r.Put(lib, "tp_finish", Info(64, {}, TextureWrap::Repeat));
  }
  {  // Lava with a wavy top, and its glow.
    Raster lava(64, 64), glow(64, 32);
    lava.Fill([](float x, float y) { return y > 10 + 5 * std::sin(x / 64 * 2 * kPi * 2); }, kWhite);
    lava.Put(lib, "tp_lava", Info(32, {}, TextureWrap::Repeat));
    for (int i = 0; i < 8; ++i) {
      const float top = 32.0f * static_cast<float>(i) / 8.0f;
      glow.Fill(Box(0, top, 64, 32), Color{1, 1, 1, 0.12f});
    }
    glow.Put(lib, "tp_glow", Info(32));
  }
  {  // A faint background pattern: small rings.
    Raster r(48, 48);
    r.Fill([](float x, float y) {
      const float d = std::sqrt((x - 24) * (x - 24) + (y - 24) * (y - 24));
      return d > 6 && d < 9;
    }, Color{1, 1, 1, 0.16f});
    r.Put(lib, "tp_tile", Info(48, {}, TextureWrap::Repeat));
  }
  {  // The countdown ring.
    Raster r(128, 128);
    r.Fill([](float x, float y) {
      const float d = std::sqrt((x - 64) * (x - 64) + (y - 64) * (y - 64));
      return d > 46 && d < 62;
    }, kWhite);
    r.Put(lib, "tp_ring", Info(100));
  }
  {  // A bar with round ends for sliced bars.
    Raster r(32, 24);
    r.Fill(Box(0, 0, 32, 24, 12), kWhite);
    r.Put(lib, "tp_bar", Info(100, {12, 0, 12, 0}));
  }
}

ImageLibrary& TestPatternArt() {
  static ImageLibrary* library = [] {
    auto* lib = new ImageLibrary(1);  // kept for the run, like the game's
    DrawTestPatternArt(*lib);
    return lib;
  }();
  return *library;
}

}  // namespace zz
