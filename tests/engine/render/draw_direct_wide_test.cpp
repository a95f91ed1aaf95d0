// The eight-pixel blends give each pixel what SDL's per-pixel arithmetic gives it: the alpha
// copy (untinted), the generic blitter's tinted blend and the blended fill, over rows of every
// kind of pixel (clear, opaque, half seen through, alone or in runs) and lengths that leave a
// tail; the four-pixel filter gives what SDL's linear stretch gives, stretching and shrinking.
#include "engine/render/draw_direct_wide.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace zz {
namespace {

uint32_t Channel(uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }
uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's alpha copy: products shifted by 8 (the alpha channel as a colour of 255), a clear pixel
// leaves the frame, an opaque one replaces it.
uint32_t AlphaCopy(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24, na = 255 - a;
  if (a == 0) return d;
  if (a == 255) return s;
  uint32_t out = ((255 * a >> 8) + (Channel(d, 3) * na >> 8)) << 24;
  for (int i = 0; i < 3; ++i) out |= ((Channel(s, i) * a >> 8) + (Channel(d, i) * na >> 8)) << (8 * i);
  return out;
}

// SDL's generic blitter: tinted, premultiplied, blended, dividing by 255.
uint32_t Tinted(uint32_t s, uint32_t d, const uint32_t (&tint)[4]) {
  uint32_t c[4], out = 0;
  for (int i = 0; i < 4; ++i) c[i] = Div255(Channel(s, i) * tint[i]);
  for (int i = 0; i < 4; ++i) out |= ((i == 3 ? c[3] : Div255(c[i] * c[3])) + Div255(Channel(d, i) * (255 - c[3]))) << (8 * i);
  return out;
}

// Pixels of every kind: clear, opaque or anything, each its own kind, or in runs of one kind of
// up to 24 pixels (a picture's clear ground, its solid middle).
std::vector<uint32_t> Row(std::mt19937& random, int n, bool runs = false) {
  std::vector<uint32_t> row(static_cast<size_t>(n));
  uint32_t kind = 0;
  int left = 0;
  for (uint32_t& p : row) {
    p = static_cast<uint32_t>(random());
    if (left-- <= 0) {
      kind = random() % 4;
      left = runs ? static_cast<int>(random() % 24) : 0;
    }
    if (kind == 0) p &= 0x00FFFFFF;
    if (kind == 1) p |= 0xFF000000;
  }
  return row;
}

// The reference above is what SDL's blended blit of one ARGB surface onto another gives (a
// ready copy drawn at its size): every kind of pixel, blitted by SDL itself.
TEST(DrawDirectWideTest, TheAlphaCopyIsSdlsBlendedBlit) {
  constexpr int kWidth = 1024;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(source && frame);
  std::mt19937 random(3);
  const std::vector<uint32_t> s = Row(random, kWidth), d = Row(random, kWidth);
  std::copy(s.begin(), s.end(), static_cast<uint32_t*>(source->pixels));
  std::copy(d.begin(), d.end(), static_cast<uint32_t*>(frame->pixels));
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
  ASSERT_EQ(SDL_BlitSurface(source, nullptr, frame, nullptr), 0);
  const auto* out = static_cast<const uint32_t*>(frame->pixels);
  for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(out[i], AlphaCopy(s[i], d[i])) << "pixel " << i;
  SDL_FreeSurface(source);
  SDL_FreeSurface(frame);
}

TEST(DrawDirectWideTest, EightPixelBlendsAreSdlsPerPixelArithmetic) {
  struct Case {
    const char* shows;
    uint32_t tint[4];  // B, G, R, A
    bool plain;
  };
  const Case cases[] = {
      {"untinted, the alpha copy", {255, 255, 255, 255}, true},
      {"untinted, the generic blitter (a turned picture)", {255, 255, 255, 255}, false},
      {"tinted", {94, 79, 255, 255}, false},
      {"tinted and half seen through", {244, 239, 236, 128}, false},
      {"faded out", {255, 255, 255, 0}, false},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    for (const int n : {8, 13, 64, 541, 1024}) {
      const std::vector<uint32_t> source = Row(random, n, n >= 541), frame = Row(random, n);
      std::vector<uint32_t> out = frame;
      const int done = wide::BlendRow(source.data(), out.data(), n, c.tint, c.plain);
      ASSERT_EQ(done % 8, 0);
      ASSERT_LE(done, n);
      if (done == 0) GTEST_SKIP() << "no AVX2 here: the SSE2 forms draw alone";
      EXPECT_GE(done, n - 7);
      for (int i = 0; i < done; ++i) {
        const size_t k = static_cast<size_t>(i);
        const uint32_t want = c.plain ? AlphaCopy(source[k], frame[k]) : Tinted(source[k], frame[k], c.tint);
        ASSERT_EQ(out[k], want) << "pixel " << i << " of " << n;
      }
      for (int i = done; i < n; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], frame[static_cast<size_t>(i)]);
    }
  }
}

TEST(DrawDirectWideTest, EightPixelFillIsSdlsBlendedFill) {
  std::mt19937 random(11);
  // Every alpha: the division by 255 is a multiply whose factor comes from it.
  for (uint32_t alpha = 1; alpha <= 254; ++alpha) {
    SCOPED_TRACE(alpha);
    const uint32_t colour[3] = {255, 20, 200};  // B, G, R
    const uint32_t add[4] = {Div255(colour[0] * alpha), Div255(colour[1] * alpha), Div255(colour[2] * alpha), alpha};
    const std::vector<uint32_t> frame = Row(random, 203);
    std::vector<uint32_t> out = frame;
    const int done = wide::FillRow(out.data(), out.data(), 203, 255 - alpha, add);
    if (done == 0) GTEST_SKIP() << "no AVX2 here";
    EXPECT_EQ(done, 200);
    for (int i = 0; i < done; ++i) {
      uint32_t want = 0;
      for (int ch = 0; ch < 4; ++ch)
        want |= (add[ch] + Div255(Channel(frame[static_cast<size_t>(i)], ch) * (255 - alpha))) << (8 * ch);
      ASSERT_EQ(out[static_cast<size_t>(i)], want) << "pixel " << i;
    }
  }
}

TEST(DrawDirectWideTest, FourPixelFilterIsSdlsLinearStretch) {
  struct Case {
    const char* shows;
    int source, drawn;  // columns
  };
  const Case cases[] = {{"stretched", 20, 57}, {"shrunk", 1024, 914}, {"shrunk far", 300, 37}, {"its own size", 64, 64}};
  std::mt19937 random(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    const std::vector<uint32_t> r0 = Row(random, c.source), r1 = Row(random, c.source);
    // SDL's taps: 16.16 positions from half a pixel in, 7-bit weights, the edge pixel repeated.
    const int64_t step = (static_cast<int64_t>(c.source) << 16) / c.drawn;
    const int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::vector<int32_t> columns, weights;
    for (int i = 0; i < c.drawn; ++i) {
      const int64_t at = start + step * i;
      const int64_t index = at < 0 ? 0 : at >> 16;
      const bool past = index > c.source - 2;
      columns.push_back(past ? c.source - 2 : static_cast<int32_t>(index));
      weights.push_back(at < 0 ? 0 : past ? 128 : static_cast<int32_t>((at >> 9) & 127));
    }
    for (const int down : {0, 1, 64, 127, 128}) {
      std::vector<uint32_t> out(static_cast<size_t>(c.drawn), 0xDEADBEEF);
      const int done = wide::FilterRow(r0.data(), r1.data(), down, columns.data(), weights.data(), c.drawn, out.data());
      if (done == 0) GTEST_SKIP() << "no AVX2 here";
      ASSERT_EQ(done, c.drawn - c.drawn % 4);
      for (int i = 0; i < done; ++i) {
        const size_t k = static_cast<size_t>(columns[static_cast<size_t>(i)]);
        const uint32_t w = static_cast<uint32_t>(weights[static_cast<size_t>(i)]);
        uint32_t want = 0;
        for (int ch = 0; ch < 4; ++ch) {
          auto mix = [&](size_t at) { return Channel(r0[at], ch) * (128 - down) + Channel(r1[at], ch) * down; };
          want |= ((mix(k) * (128 - w) + mix(k + 1) * w) >> 14) << (8 * ch);
        }
        ASSERT_EQ(out[static_cast<size_t>(i)], want) << "pixel " << i << ", down " << down;
      }
      for (int i = done; i < c.drawn; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], 0xDEADBEEF);
    }
  }
}

}  // namespace
}  // namespace zz
