/*
 * Draws pictures, turned quads and flat fills straight into the pixels of an ARGB8888 surface,
 * repeating the integer arithmetic of SDL's software renderer. Begin has to accept the surface
 * first: the frame-drawing methods ask Area for the drawable rectangle and return false, with
 * nothing drawn, when it has none to give. Picture methods lock the texture through Readable, work
 * row by row through the shared buffers that Reserve sizes, and unlock before returning, so two
 * draws on one object must not overlap. Render and RenderTurned sample the same way but write
 * tinted, unblended rows to a caller's buffer and need no surface. The row helpers let a wide
 * routine go first, then SSE2, then single pixels, each carrying on at the index the previous one
 * reached.
 */
#include "engine/render/draw_direct.h"

#include "engine/render/draw_direct_wide.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zz {
namespace {

// SDL's linear stretch: 16.16 fixed-point source positions, 7-bit weights.
constexpr int kPrecision = 7;
// Two weights sum to 128. A weighted sum of two bytes is then at most 255 * 128 = 32640, which
// still fits the signed 16-bit lanes FilterRow multiplies; one more bit of precision would
// overflow them.
constexpr int kOne = 1 << kPrecision;

// The first drawn pixel's source position (16.16, minus half a pixel) and the step per drawn
// pixel, as SDL's stretch sets them up.
void Scaler(int source, int drawn, int64_t& start, int64_t& step) {
  // Four source pixels drawn as eight give a step of 32768 (half a pixel) and a start of -16384,
  // so the first drawn pixels sample at -0.25, 0.25 and 0.75. `drawn` must not be zero; the
  // callers reject empty sizes first.
  step = static_cast<int64_t>((static_cast<uint32_t>(source) << 16) / static_cast<uint32_t>(drawn));
  start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
}

// Source pixel `first` and the weight of the one after it for the drawn pixel at `position`;
// past either edge, the edge pixel itself.
void Tap(int64_t position, int source, int32_t& first, int32_t& weight) {
  // Enlarging puts the first positions below zero, as the -0.25 of a doubled picture; weight 0
  // then takes pixel 0 alone.
  if (position < 0) {
    first = 0;
    weight = 0;
    return;
  }
  const int64_t index = position >> 16;
  // FilterRow reads `first` and `first + 1`, so `first` stops at source - 2 and the full weight
  // picks the last pixel. With 4 pixels drawn as 8, the last position is 3.25: it becomes first 2,
  // weight 128, which is pixel 3. This needs at least two source pixels, which Readable demands.
  if (index > source - 2) {
    first = source - 2;
    weight = kOne;
    return;
  }
  first = static_cast<int32_t>(index);
  // The top seven bits of the fraction become the weight: position 16384 (0.25) gives 16384 >> 9 =
  // 32, a quarter of 128.
  weight = static_cast<int32_t>((position >> (16 - kPrecision)) & (kOne - 1));
}

// Exact x / 255 for x <= 255 * 255.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Blends `s` (straight alpha) over `d` as SDL's blitters do. Untinted, SDL takes its per-pixel
// alpha copy: products shifted by 8, the alpha channel blended as a colour of 255, a clear
// pixel leaves the frame alone and an opaque one replaces it.
inline uint32_t BlendPlain(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  // The two early returns change the result, not just the speed. Shifting by 8 divides by 256, so
  // a clear pixel would still darken a frame value of 200 to 200 * 255 >> 8 = 199, and an opaque
  // 255 would come out as 254.
  if (a == 0) return d;
  if (a == 255) return s;
  const uint32_t na = 255 - a;
  auto channel = [&](int shift) {
    return (((s >> shift) & 0xFF) * a >> 8) + (((d >> shift) & 0xFF) * na >> 8);
  };
  // The two alpha shares are truncated separately, so an opaque frame pixel does not stay at 255:
  // under a source alpha of 128 it becomes 127 + 126 = 253.
  return (((255 * a >> 8) + ((d >> 24) * na >> 8)) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// Tinted, its generic blitter: the tint and then the alpha multiplied in with divisions by 255.
inline uint32_t BlendTinted(uint32_t s, uint32_t d, const uint32_t (&tint)[4]) {
  uint32_t c[4], out = 0;
  // Alpha has to be tinted before the blend, since the colours are multiplied by the tinted alpha:
  // 128 under a tint alpha of 128 gives 64, which leaves the frame a share of 191.
  for (int i = 0; i < 4; ++i) c[i] = Div255(((s >> (8 * i)) & 0xFF) * tint[i]);
  const uint32_t a = c[3], na = 255 - a;
  for (int i = 0; i < 4; ++i) {
    const uint32_t source = i == 3 ? a : Div255(c[i] * a);
    // The source part is at most a and the frame part at most 255 - a, so the sum fits its byte
    // and cannot carry into the next channel.
    out |= (source + Div255(((d >> (8 * i)) & 0xFF) * na)) << (8 * i);
  }
  return out;
}

#if defined(__SSE2__)
// The largest product, 65025, grows to 65025 + 1 + 254 = 65280, which still fits 16 unsigned bits.
// The shifts must be logical, because such lanes would be negative if read as signed.
inline __m128i Div255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
#endif

// `n` pixels of `s` blended over `d`; `tint` B, G, R, A, all 255 for none.
// `plain`: with SDL's alpha copy (untinted), else with its generic blitter.
void BlendRowAs(const uint32_t* s, uint32_t* d, int n, const uint32_t (&tint)[4], bool plain) {
  int i = wide::BlendRow(s, d, n, tint, plain);
#if defined(__SSE2__)
  // Two pixels at a time in 16-bit lanes, the same arithmetic as the single-pixel forms.
  const __m128i zero = _mm_setzero_si128();
  const __m128i all = _mm_set1_epi16(255);
  // The arguments run from the highest lane down, so the set lanes are 7 and 3, the alphas of the
  // two pixels. The tint below is laid out in the same order.
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i tints = _mm_set_epi16(static_cast<short>(tint[3]), static_cast<short>(tint[2]), static_cast<short>(tint[1]),
                                      static_cast<short>(tint[0]), static_cast<short>(tint[3]), static_cast<short>(tint[2]),
                                      static_cast<short>(tint[1]), static_cast<short>(tint[0]));
  for (; i + 2 <= n; i += 2) {
    const __m128i src = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dst = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
    __m128i sc = _mm_unpacklo_epi8(src, zero), dc = _mm_unpacklo_epi8(dst, zero);
    __m128i out;
    if (plain) {
      // Selector 0xFF copies lane 3 of each half over that half, which gives the four channels of
      // a pixel its own alpha.
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sc, 0xFF), 0xFF);
      // The alpha lane takes 255 (its alpha times 255), the colour lanes the alpha.
      const __m128i mul = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, all));
      // Each product is shifted before the addition, as in BlendPlain; adding first would keep the
      // fractions and could come out one higher.
      const __m128i mixed = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sc, mul), 8),
                                          _mm_srli_epi16(_mm_mullo_epi16(dc, _mm_sub_epi16(all, a)), 8));
      // These masks stand in for BlendPlain's early returns: opaque lanes take the source and
      // clear lanes keep the frame, whatever the shifted products gave.
      const __m128i opaque = _mm_cmpeq_epi16(a, all), clear = _mm_cmpeq_epi16(a, zero);
      out = _mm_or_si128(_mm_and_si128(opaque, sc), _mm_andnot_si128(opaque, mixed));
      out = _mm_or_si128(_mm_and_si128(clear, dc), _mm_andnot_si128(clear, out));
    } else {
      // Products up to 65025 look negative as signed lanes, but the low multiply keeps their 16
      // bits whole and Div255 treats them as unsigned.
      sc = Div255(_mm_mullo_epi16(sc, tints));
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sc, 0xFF), 0xFF);
      const __m128i mul = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, all));
      sc = Div255(_mm_mullo_epi16(sc, mul));
      out = _mm_add_epi16(sc, Div255(_mm_mullo_epi16(dc, _mm_sub_epi16(all, a))));
    }
    // Both pixels were loaded before this store, and only eight bytes are written, so the pixel
    // after the pair is left alone.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(out, out));
  }
#endif
  // Takes what the vector loops left over. It has to follow the same choice of arithmetic, or the
  // last pixel of an odd-length row could differ from its neighbours.
  if (plain) {
    for (; i < n; ++i) d[i] = BlendPlain(s[i], d[i]);
  } else {
    for (; i < n; ++i) d[i] = BlendTinted(s[i], d[i], tint);
  }
}

// The tint decides the arithmetic, and the two forms do differ at a white tint: a channel of 255
// with alpha 128 over black gives 127 by the plain form and 128 by the generic one.
void BlendRow(const uint32_t* s, uint32_t* d, int n, const uint32_t (&tint)[4]) {
  BlendRowAs(s, d, n, tint, tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255);
}

// `n` pixels of `s` tinted into `d` (which may be `s`), no blending: each channel, alpha too,
// times its tint over 255, as SDL's generic blitter modulates a copy.
void TintRow(const uint32_t* s, uint32_t* d, int n, const uint32_t (&tint)[4]) {
  // A white tint would leave the bytes as they are, so the row is only copied, or left alone when
  // tinted in place.
  if (tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255) {
    if (s != d) std::copy(s, s + n, d);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tints = _mm_set_epi16(static_cast<short>(tint[3]), static_cast<short>(tint[2]), static_cast<short>(tint[1]),
                                      static_cast<short>(tint[0]), static_cast<short>(tint[3]), static_cast<short>(tint[2]),
                                      static_cast<short>(tint[1]), static_cast<short>(tint[0]));
  for (; i + 2 <= n; i += 2) {
    const __m128i c = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)), zero);
    const __m128i t = Div255(_mm_mullo_epi16(c, tints));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(t, t));
  }
#endif
  for (; i < n; ++i) {
    uint32_t p = 0;
    for (int k = 0; k < 4; ++k) p |= Div255(((s[i] >> (8 * k)) & 0xFF) * tint[k]) << (8 * k);
    d[i] = p;
  }
}

// `n` pixels of `s` blended over `d` with the generic blitter's arithmetic even untinted (SDL's
// triangle blitter has no other).
void BlendRowTinted(const uint32_t* s, uint32_t* d, int n, const uint32_t (&tint)[4]) {
  // Passing false keeps a white tint from switching to the shift-by-8 form, as BlendRow would.
  BlendRowAs(s, d, n, tint, false);
}

// A pixel's four channels in 16-bit lanes (B, G, R, A from the low end).
inline uint64_t Spread(uint32_t p) {
  // 0xAABBCCDD becomes 0x00AA00BB00CC00DD. One 64-bit multiplication by a weight of up to 128 then
  // scales the four channels at once, with no carry between lanes.
  return (p & 0xFFull) | ((p & 0xFF00ull) << 8) | ((p & 0xFF0000ull) << 16) | ((p & 0xFF000000ull) << 24);
}

// One drawn row of the filter: down the columns with weight `down` for row r1, then across with
// each column's weight, both sums kept whole until one final shift (as SDL's vector path does).
void FilterRow(const uint32_t* r0, const uint32_t* r1, int down, const int32_t* columns, const int32_t* weights, int n,
               uint32_t* out) {
  // For each drawn pixel, the texels at columns[i] and columns[i] + 1 are read from both rows, so
  // a column index must stay at least one short of the row's end; Tap sees to that.
  int i = wide::FilterRow(r0, r1, down, columns, weights, n, out);
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wTop = _mm_set1_epi16(static_cast<short>(kOne - down)), wDown = _mm_set1_epi16(static_cast<short>(down));
  for (; i + 2 <= n; i += 2) {
    __m128i both[2];
    for (int k = 0; k < 2; ++k) {
      const int c = columns[i + k], w = weights[i + k];
      // Eight bytes are loaded, the pixel at c and its right neighbour, which fill the low and
      // high four lanes.
      const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + c)), zero);
      const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + c)), zero);
      const __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, wTop), _mm_mullo_epi16(bottom, wDown));
      // Interleaving puts the left and right value of a channel side by side, so the multiply-add
      // below yields left * (128 - w) + right * w as one 32-bit sum per channel.
      const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
      const __m128i across = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(w) << 16) | static_cast<uint32_t>(kOne - w)));
      // The two passes scale by 128 * 128, hence the shift by 14. Columns of 10 over 30 and 20
      // over 40 with weights down 64 and across 32 give 2560 * 96 + 3840 * 32 = 368640, and so 22:
      // the fraction is cut, not rounded.
      both[k] = _mm_srli_epi32(_mm_madd_epi16(pairs, across), 2 * kPrecision);
    }
    const __m128i words = _mm_packs_epi32(both[0], both[1]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
  }
#endif
  const uint64_t wTop64 = static_cast<uint64_t>(kOne - down), wDown64 = static_cast<uint64_t>(down);
  for (; i < n; ++i) {
    const size_t c = static_cast<size_t>(columns[i]);
    const uint64_t left = Spread(r0[c]) * wTop64 + Spread(r1[c]) * wDown64;
    const uint64_t right = Spread(r0[c + 1]) * wTop64 + Spread(r1[c + 1]) * wDown64;
    const uint64_t wr = static_cast<uint64_t>(weights[i]), wl = kOne - wr;
    // The second multiplication reaches 32640 * 128, which needs 22 bits and would spill out of a
    // 16-bit lane. Blue and red are therefore weighted apart from green and alpha, with 16 free
    // bits above each.
    constexpr uint64_t kLanes = 0x0000FFFF0000FFFFull, kBytes = 0x000000FF000000FFull;
    const uint64_t even = (((left & kLanes) * wl + (right & kLanes) * wr) >> (2 * kPrecision)) & kBytes;
    const uint64_t odd = ((((left >> 16) & kLanes) * wl + ((right >> 16) & kLanes) * wr) >> (2 * kPrecision)) & kBytes;
    // The halves of `even` and `odd` lie 32 bits apart. The shifts bring blue, green, red and
    // alpha to bits 0, 8, 16 and 24, and the cast drops what remains above.
    out[i] = static_cast<uint32_t>(even | (even >> 16) | (odd << 8) | (odd >> 8));
  }
}

}  // namespace


void DirectOutput::Begin(SDL_Renderer* renderer, SDL_Surface* surface) {
  renderer_ = renderer;
  // Cleared before the checks, so a refused surface leaves Area returning false instead of drawing
  // into the one from an earlier call.
  surface_ = nullptr;
  // Rows are read and written as 32-bit ARGB words through the bare pixel pointer, without
  // locking, so another format or a surface that must be locked is refused.
  if (!renderer || !surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      SDL_MUSTLOCK(surface))
    return;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  // Coordinates are used directly as surface pixels, which holds only while the renderer does not
  // scale them.
  if (sx != 1 || sy != 1) return;
  surface_ = surface;
  Reserve();
}

bool DirectOutput::Area(SDL_Rect& area, int& originX, int& originY) const {
  // With a render target set, SDL's drawing goes to that texture and not to the surface, so direct
  // drawing has to stand back.
  if (!surface_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  const SDL_Rect whole{0, 0, surface_->w, surface_->h};
  if (!SDL_IntersectRect(&viewport, &whole, &area)) return false;
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    // SDL gives the clip rectangle relative to the viewport: with a viewport at x = 100, a clip at
    // x = 10 starts at surface column 110.
    clip.x += viewport.x;
    clip.y += viewport.y;
    SDL_Rect cut{};
    // An empty overlap is reported like a refusal, so a caller cannot tell "nothing visible" from
    // "cannot draw here" by the result.
    if (!SDL_IntersectRect(&area, &clip, &cut)) return false;
    area = cut;
  }
  originX = viewport.x;
  originY = viewport.y;
  return true;
}

// A non-null result means the texture is now locked, and the caller must unlock it on each way
// out. Null means no lock is held.
const uint8_t* DirectOutput::Readable(SDL_Texture* texture, const SDL_Rect& from, int& pitch) {
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  if (!texture || SDL_QueryTexture(texture, &format, &access, &tw, &th) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING)
    return nullptr;
  // Two pixels each way are the least the filter can read, since it takes pairs of columns and
  // rows. The limit applies to unscaled copies as well, so a one-pixel-wide part is refused.
  if (from.w < 2 || from.h < 2 || from.w > kMaxWidth || from.x < 0 || from.y < 0 || from.x + from.w > tw ||
      from.y + from.h > th)
    return nullptr;
  void* pixels = nullptr;
  // The whole texture is locked, so callers add from.x and from.y themselves to reach their part.
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return nullptr;
  return static_cast<const uint8_t*>(pixels);
}

void DirectOutput::Reserve() {
  // The buffers keep kMaxWidth elements from then on and are not grown by the drawing code, so a
  // method that fills them must first check its width against that limit.
  if (!columns_.empty()) return;  // the first frame drawn here
  columns_.resize(kMaxWidth);
  weights_.resize(kMaxWidth);
  row_.resize(kMaxWidth);
}

bool DirectOutput::Picture(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, SDL_Color color) {
  if (to.w <= 0 || to.h <= 0 || to.w > kMaxWidth) return false;
  SDL_Rect area{};
  int ox = 0, oy = 0;
  if (!Area(area, ox, oy)) return false;
  int pitch = 0;
  const uint8_t* source = Readable(texture, from, pitch);
  if (!source) return false;
  // The viewport's origin turns the caller's coordinates into surface ones. A picture that misses
  // the drawable area still returns true: nothing is left to draw.
  const SDL_Rect placed{to.x + ox, to.y + oy, to.w, to.h};
  SDL_Rect visible{};
  if (SDL_IntersectRect(&placed, &area, &visible)) {
    auto sourceRow = [&](int y) {
      return reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(from.y + y) * pitch) + from.x;
    };
    auto outRow = [&](int y) { return FrameRow(y) + visible.x; };
    const uint32_t tint[4] = {color.b, color.g, color.r, color.a};
    // Sampling counts from the picture's own left edge and not from the clipped one. A picture
    // placed at -10 starts at its column 10, so clipping does not shift or rescale what remains
    // visible.
    const int firstColumn = visible.x - placed.x, columns = visible.w;
    if (from.w == to.w && from.h == to.h) {
      for (int y = visible.y; y < visible.y + visible.h; ++y)
        BlendRow(sourceRow(y - placed.y) + firstColumn, outRow(y), columns, tint);
    } else {
      int64_t startX = 0, stepX = 0, startY = 0, stepY = 0;
      Scaler(from.w, to.w, startX, stepX);
      Scaler(from.h, to.h, startY, stepY);
      for (int i = 0; i < columns; ++i)
        Tap(startX + stepX * (firstColumn + i), from.w, columns_[static_cast<size_t>(i)],
            weights_[static_cast<size_t>(i)]);
      for (int y = visible.y; y < visible.y + visible.h; ++y) {
        int32_t top = 0, down = 0;
        Tap(startY + stepY * (y - placed.y), from.h, top, down);
        // Column positions are the same for the whole picture and were worked out once above; only
        // the row pair changes here. Row top + 1 exists because Tap holds `top` at from.h - 2 or
        // less.
        FilterRow(sourceRow(top), sourceRow(top + 1), down, columns_.data(), weights_.data(), columns, row_.data());
        BlendRow(row_.data(), outRow(y), columns, tint);
      }
    }
  }
  SDL_UnlockTexture(texture);
  return true;
}

namespace {

// Floor division with a positive divisor.
inline void FloorDivide(int64_t n, int64_t d, int64_t& q, int64_t& r) {
  // C++ division rounds towards zero, so a negative remainder is moved up: -7 / 2 gives -3
  // remainder -1, which becomes -4 remainder 1.
  q = n / d;
  r = n % d;
  if (r < 0) {
    r += d;
    --q;
  }
}

// The first x >= 0 where w + step * x >= limit, or `none` (an edge's half-plane along a row).
inline int64_t CeilDivide(int64_t n, int64_t d) {
  // 7 / 2 is 3 remainder 1 and so becomes 4; -7 / 2 is -4 remainder 1 and becomes -3. The result
  // can be negative, and Triangle takes the larger of it and 0.
  int64_t q = 0, r = 0;
  FloorDivide(n, d, q, r);
  return r ? q + 1 : q;
}

}  // namespace

int64_t DirectOutput::PrepareTriangle(Corner& c0, Corner& c1, Corner& c2, SDL_Rect& box) {
  // The corners are changed in place, so callers pass copies. The extremes are taken before the
  // loop; otherwise lowering one corner would change the maximum the others are compared with.
  const int maxS = std::max({c0.s, c1.s, c2.s}), minS = std::min({c0.s, c1.s, c2.s});
  const int maxT = std::max({c0.t, c1.t, c2.t}), minT = std::min({c0.t, c1.t, c2.t});
  for (Corner* c : {&c0, &c1, &c2}) {
    // A far edge lies one past the last texel, so coordinates 0 and 64 become 0 and 63. A picture
    // part with no extent in a direction is left as it is.
    if (maxS > minS && c->s == maxS) --c->s;
    if (maxT > minT && c->t == maxT) --c->t;
  }
  const int64_t minX = std::min({c0.x, c1.x, c2.x}), maxX = std::max({c0.x, c1.x, c2.x});
  const int64_t minY = std::min({c0.y, c1.y, c2.y}), maxY = std::max({c0.y, c1.y, c2.y});
  // Positions are in half pixels, so halving gives whole ones. The right and bottom edges are
  // outside the box.
  box = {static_cast<int>(minX >> 1), static_cast<int>(minY >> 1), static_cast<int>((maxX - minX) >> 1),
         static_cast<int>((maxY - minY) >> 1)};
  return Cross(c0, c1, c2.x, c2.y);
}

void DirectOutput::Triangle(const uint8_t* source, int pitch, int width, int height, Corner c0, Corner c1, Corner c2,
                            const SDL_Rect& area, const uint32_t (&tint)[4]) {
  SDL_Rect box{};
  int64_t triArea = PrepareTriangle(c0, c1, c2, box);
  // The area is the divisor of the texel positions below, so a triangle without one has to leave
  // here.
  if (triArea == 0) return;
  SDL_Rect rect{};
  if (!SDL_IntersectRect(&box, &area, &rect)) return;
  const bool clockwise = triArea > 0;
  if (!clockwise) triArea = -triArea;
  // Multiplying by the sign makes the weights positive inside the triangle for either winding, so
  // the tests below need only one form.
  const int64_t sign = clockwise ? 1 : -1;
  // Barycentric weights: their steps along a row and down a column, and at the first pixel's
  // centre (output pixels times two, so a centre is odd).
  const int64_t stepX[3] = {sign * 2 * (c1.y - c2.y), sign * 2 * (c2.y - c0.y), sign * 2 * (c0.y - c1.y)};
  // One pixel is two units in these coordinates, hence the factor 2 in the steps across and down.
  const int64_t stepY[3] = {sign * 2 * (c2.x - c1.x), sign * 2 * (c0.x - c2.x), sign * 2 * (c1.x - c0.x)};
  // The centre of pixel 3 is at 3.5, which doubles to 7 = 2 * 3 + 1, so centres stay whole
  // numbers.
  const int64_t px = 2 * static_cast<int64_t>(rect.x) + 1, py = 2 * static_cast<int64_t>(rect.y) + 1;
  int64_t wRow[3] = {sign * Cross(c1, c2, px, py), sign * Cross(c2, c0, px, py), sign * Cross(c0, c1, px, py)};
  auto topLeft = [clockwise](const Corner& a, const Corner& b) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
  };
  // A centre exactly on an edge has weight 0 there and counts only for a top or left edge; the
  // others need at least 1. Two triangles sharing an edge thus split its pixels, where drawing
  // them in both would blend them twice.
  const int64_t bias[3] = {topLeft(c1, c2) ? 0 : -1, topLeft(c2, c0) ? 0 : -1, topLeft(c0, c1) ? 0 : -1};
  // The three weights sum to the area, so the third can be left out by interpolating differences
  // from c2 and adding c2's own texel back.
  const int64_t s20 = c0.s - c2.s, s21 = c1.s - c2.s, t20 = c0.t - c2.t, t21 = c1.t - c2.t;
  const int64_t sBase = static_cast<int64_t>(c2.s) * triArea, tBase = static_cast<int64_t>(c2.t) * triArea;
  // The texel numerators' step along a row, as a quotient and remainder of the area.
  int64_t sStepQ = 0, sStepR = 0, tStepQ = 0, tStepR = 0;
  // Splitting the step saves a division per pixel. With area 5 and a step of 7 (1 remainder 2),
  // starting from zero the texels are 0, 1, 2 and then 4, as the remainder passes 5 on the third
  // step; 21 / 5 agrees.
  FloorDivide(stepX[0] * s20 + stepX[1] * s21, triArea, sStepQ, sStepR);
  FloorDivide(stepX[0] * t20 + stepX[1] * t21, triArea, tStepQ, tStepR);
  for (int y = 0; y < rect.h; ++y) {
    // The covered run: every weight plus its bias at least 0.
    int64_t first = 0, last = rect.w - 1;
    for (int k = 0; k < 3 && first <= last; ++k) {
      const int64_t need = -bias[k] - wRow[k];  // step * x >= need
      if (stepX[k] > 0) {
        // This weight grows along the row, so it limits the run's start: a need of 7 at 2 per
        // pixel is first met at x = 4.
        first = std::max(first, CeilDivide(need, stepX[k]));
      } else if (stepX[k] < 0) {
        // This weight shrinks along the row and limits the run's end. With a step of -2 and a need
        // of -7, x may be at most 7 / 2, which is 3.
        int64_t q = 0, r = 0;
        FloorDivide(-need, -stepX[k], q, r);  // x <= floor(-need / -step)
        last = std::min(last, q);
      } else if (need > 0) {
        // The edge runs along the row, so its weight is the same at each pixel and the row fails
        // as a whole.
        last = -1;
      }
    }
    // row_ holds kMaxWidth texels, and this check keeps the run within it.
    if (first <= last && last - first + 1 <= kMaxWidth) {
      const int64_t w0 = wRow[0] + stepX[0] * first, w1 = wRow[1] + stepX[1] * first;
      int64_t sq = 0, sr = 0, tq = 0, tr = 0;
      FloorDivide(w0 * s20 + w1 * s21 + sBase, triArea, sq, sr);
      FloorDivide(w0 * t20 + w1 * t21 + tBase, triArea, tq, tr);
      const int n = static_cast<int>(last - first + 1);
      for (int i = 0; i < n; ++i) {
        // SDL divides rounding towards zero; kept within the picture whatever the corners.
        const int64_t sx = std::clamp<int64_t>(sq < 0 && sr ? sq + 1 : sq, 0, width - 1);
        // The running quotient is a floor, one too low for negative values with a remainder: -7 /
        // 5 is held as -2 remainder 3 and read as -1 before the clamp.
        const int64_t sy = std::clamp<int64_t>(tq < 0 && tr ? tq + 1 : tq, 0, height - 1);
        row_[static_cast<size_t>(i)] =
            reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(sy) * pitch)[sx];
        sq += sStepQ;
        sr += sStepR;
        // Both remainders are below the area, so their sum passes it at most once and a single
        // subtraction is enough.
        if (sr >= triArea) {
          sr -= triArea;
          ++sq;
        }
        tq += tStepQ;
        tr += tStepR;
        if (tr >= triArea) {
          tr -= triArea;
          ++tq;
        }
      }
      uint32_t* d = FrameRow(rect.y + y) + rect.x + first;
      BlendRowTinted(row_.data(), d, n, tint);
    }
    for (int k = 0; k < 3; ++k) wRow[k] += stepY[k];
  }
}

bool DirectOutput::QuarterTurn(const uint8_t* source, int pitch, int width, int height, const Corner (&c)[4],
                              const SDL_Rect& area, const uint32_t (&tint)[4], const Into& into) {
  // Set up as Triangle sets up the first triangle: the second interpolates the same map, and
  // the first's box is the quad's.
  Corner c0 = c[0], c1 = c[1], c2 = c[2];
  SDL_Rect box{};
  int64_t triArea = PrepareTriangle(c0, c1, c2, box);
  // A quad without area has no pixels, so it counts as drawn. False is kept for a width the
  // buffers cannot hold, and is returned before any pixel is written.
  if (triArea == 0) return true;
  const int64_t sign = triArea > 0 ? 1 : -1;
  triArea *= sign;
  const int64_t s20 = c0.s - c2.s, s21 = c1.s - c2.s, t20 = c0.t - c2.t, t21 = c1.t - c2.t;
  // The texel SDL samples at pixel (x, y): its division rounded towards zero, kept within the
  // picture.
  auto texel = [&](int x, int y, int64_t& sx, int64_t& sy) {
    const int64_t px = 2 * static_cast<int64_t>(x) + 1, py = 2 * static_cast<int64_t>(y) + 1;
    const int64_t w0 = sign * Cross(c1, c2, px, py), w1 = sign * Cross(c2, c0, px, py);
    int64_t q = 0, r = 0;
    FloorDivide(w0 * s20 + w1 * s21 + static_cast<int64_t>(c2.s) * triArea, triArea, q, r);
    sx = std::clamp<int64_t>(q < 0 && r ? q + 1 : q, 0, width - 1);
    FloorDivide(w0 * t20 + w1 * t21 + static_cast<int64_t>(c2.t) * triArea, triArea, q, r);
    sy = std::clamp<int64_t>(q < 0 && r ? q + 1 : q, 0, height - 1);
  };
  // The pixels whose centres lie in the box: each in one of the two triangles.
  SDL_Rect rect{};
  if (!SDL_IntersectRect(&box, &area, &rect)) return true;
  if (rect.w > kMaxWidth) return false;
  // u runs along the box's height: a texel column per row, a texel row per column.
  int64_t s = 0, t = 0;
  for (int i = 0; i < rect.w; ++i) {
    // On a quarter turn t depends only on x and s only on y, so one sample along the first row
    // serves for the columns; the s it yields is not used. Here columns_ holds byte offsets of
    // texture rows, not pixel columns as in Picture.
    texel(rect.x + i, rect.y, s, t);
    columns_[static_cast<size_t>(i)] = static_cast<int32_t>(t * pitch);
  }
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    texel(rect.x, y, s, t);
    const uint8_t* column = source + s * 4;
    // One by one: an eight-wide gather takes fewer instructions but longer.
    for (int i = 0; i < rect.w; ++i)
      row_[static_cast<size_t>(i)] = *reinterpret_cast<const uint32_t*>(column + columns_[static_cast<size_t>(i)]);
    // into.pixels stands for the pixel at (into.x, into.y), so those are subtracted; this lets the
    // same loop write the frame or a buffer that begins partway down the quad.
    uint32_t* d = reinterpret_cast<uint32_t*>(into.pixels + static_cast<ptrdiff_t>(y - into.y) * into.pitch) + (rect.x - into.x);
    if (into.blend) {
      BlendRowTinted(row_.data(), d, rect.w, tint);
    } else {
      TintRow(row_.data(), d, rect.w, tint);
    }
  }
  return true;
}

bool DirectOutput::RenderTurned(SDL_Texture* texture, const float (&xy)[8], float u0, float v0, float u1, float v1,
                                SDL_Color color, int firstRow, int rows, uint32_t* out, int pitch) {
  Corner c[4];
  int tw = 0, th = 0, sourcePitch = 0;
  if (!Turned(texture, xy, u0, v0, u1, v1, c, tw, th) || !QuarterTurned(c) || firstRow < 0 || rows <= 0) return false;
  // Vertices 0 and 2 are opposite corners, so they alone give the box.
  const int64_t minX = std::min(c[0].x, c[2].x), minY = std::min(c[0].y, c[2].y);
  const int64_t width = std::max(c[0].x, c[2].x) - minX, height = std::max(c[0].y, c[2].y) - minY;
  // The quad must start at the origin, and its sizes are still in half pixels: a copy 50 rows high
  // has a height of 100, so firstRow + rows may reach 50.
  if (minX != 0 || minY != 0 || width > 2 * kMaxWidth || 2 * static_cast<int64_t>(firstRow + rows) > height) return false;
  const uint8_t* source = Readable(texture, SDL_Rect{0, 0, tw, th}, sourcePitch);
  if (!source) return false;
  Reserve();
  const uint32_t tint[4] = {color.b, color.g, color.r, color.a};
  // Only the area is cut to the wanted rows. The corners stay those of the whole quad, so a slice
  // samples the same texels as a copy made in one go.
  const SDL_Rect area{0, firstRow, static_cast<int>(width / 2), rows};
  // The caller's pitch counts pixels while Into counts bytes, hence the 4. Setting the origin to
  // firstRow puts that row at the start of `out`.
  const Into into{reinterpret_cast<uint8_t*>(out), pitch * 4, 0, firstRow, false};
  const bool drawn = QuarterTurn(source, sourcePitch, tw, th, c, area, tint, into);
  SDL_UnlockTexture(texture);
  return drawn;
}

bool DirectOutput::Turned(SDL_Texture* texture, const float (&xy)[8], float u0, float v0, float u1, float v1,
                          Corner (&c)[4], int& tw, int& th) {
  if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
  const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
  // The vertices go round the quad, from (u0, v0) through (u1, v0) and (u1, v1) to (u0, v1).
  // Positions and texels are cut to whole numbers below, and positions are then doubled.
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i)
    c[i] = {2 * static_cast<int64_t>(xy[2 * i]), 2 * static_cast<int64_t>(xy[2 * i + 1]), static_cast<int>(us[i] * fw),
            static_cast<int>(vs[i] * fh)};
  bool inside = true;
  // A coordinate equal to the texture's size is accepted as the far edge; PrepareTriangle lowers
  // it by one before sampling unless the corners share the same value.
  for (const Corner& k : c) inside = inside && k.s >= 0 && k.s <= tw && k.t >= 0 && k.t <= th;
  return inside;
}

bool DirectOutput::QuarterTurned(const Corner (&c)[4]) {
  // The edge along u must be vertical and the one along v horizontal, which makes the texel a
  // function of row and column apart. Either direction of each passes, mirrored or not; the last
  // two tests exclude a quad without width or height.
  return c[0].x == c[1].x && c[1].y == c[2].y && c[2].x == c[3].x && c[3].y == c[0].y && c[0].x != c[3].x &&
         c[0].y != c[1].y;
}

bool DirectOutput::TurnedPicture(SDL_Texture* texture, const float (&xy)[8], float u0, float v0, float u1, float v1,
                                 SDL_Color color) {
  SDL_Rect area{};
  int ox = 0, oy = 0;
  // The corners are used as surface positions without adding an origin, so a shifted viewport is
  // refused.
  if (!Area(area, ox, oy) || ox != 0 || oy != 0) return false;
  Corner c[4];
  int tw = 0, th = 0;
  if (!Turned(texture, xy, u0, v0, u1, v1, c, tw, th)) return false;
  int pitch = 0;
  const uint8_t* source = Readable(texture, SDL_Rect{0, 0, tw, th}, pitch);
  if (!source) return false;
  const uint32_t tint[4] = {color.b, color.g, color.r, color.a};
  const Into into{static_cast<uint8_t*>(surface_->pixels), surface_->pitch, 0, 0, true};
  // When QuarterTurn returns false it has written nothing, so the two triangles can draw the whole
  // quad without blending any pixel twice.
  if (!QuarterTurned(c) || !QuarterTurn(source, pitch, tw, th, c, area, tint, into)) {
    Triangle(source, pitch, tw, th, c[0], c[1], c[2], area, tint);
    Triangle(source, pitch, tw, th, c[0], c[2], c[3], area, tint);
  }
  SDL_UnlockTexture(texture);
  return true;
}

namespace {
// Stretch needs this before its definition further down; both unnamed blocks belong to the same
// namespace.
void FillRow(const uint32_t* s, uint32_t* d, int n, SDL_Color color);
}  // namespace

bool DirectOutput::Stretch(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, SDL_Color over) {
  if (to.w <= 0 || to.h <= 0 || to.w > kMaxWidth) return false;
  SDL_Rect area{};
  int ox = 0, oy = 0;
  if (!Area(area, ox, oy)) return false;
  const SDL_Rect placed{to.x + ox, to.y + oy, to.w, to.h};
  SDL_Rect inside{};
  // The loops below do no clipping, so a target that is partly hidden is refused as a whole.
  if (!SDL_IntersectRect(&placed, &area, &inside) || !SDL_RectEquals(&inside, &placed)) return false;
  const bool sameSize = from.w == to.w && from.h == to.h;
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  // Only nearest sampling is repeated here. At equal size the mode makes no difference, as each
  // pixel maps onto itself.
  if (SDL_GetTextureScaleMode(texture, &mode) != 0 || (mode != SDL_ScaleModeNearest && !sameSize)) return false;
  int pitch = 0;
  const uint8_t* source = Readable(texture, from, pitch);
  if (!source) return false;
  if (sameSize) {
    for (int y = 0; y < to.h; ++y) {
      const auto* s = reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(from.y + y) * pitch) + from.x;
      auto* d = FrameRow(placed.y + y) + placed.x;
      // At equal size no row is reused as the source of another, so the colour can go on in the
      // same pass as the copy.
      if (over.a != 0) {
        FillRow(s, d, to.w, over);
      } else {
        std::memcpy(d, s, static_cast<size_t>(to.w) * 4);
      }
    }
    SDL_UnlockTexture(texture);
    return true;
  }
  // SDL's nearest stretch: 16.16 steps from half a step in.
  const uint32_t stepX = (static_cast<uint32_t>(from.w) << 16) / static_cast<uint32_t>(to.w);
  const uint32_t stepY = (static_cast<uint32_t>(from.h) << 16) / static_cast<uint32_t>(to.h);
  // Three pixels drawn as six step by 32768 from 16384, which picks columns 0, 0, 1, 1, 2, 2.
  // from.x is already added, so the row pointer below starts at the texture's left edge.
  for (uint32_t i = 0, x = stepX / 2; i < static_cast<uint32_t>(to.w); ++i, x += stepX)
    columns_[i] = static_cast<int32_t>(x >> 16) + from.x;
  int previous = -1;
  uint32_t* above = nullptr;
  for (int y = 0, at = static_cast<int>(stepY / 2); y < to.h; ++y, at += static_cast<int>(stepY)) {
    const int row = (at >> 16) + from.y;
    auto* d = FrameRow(placed.y + y) + placed.x;
    // Enlarging repeats source rows, and a repeat is copied from the frame row just written
    // instead of being picked again.
    if (row == previous) {
      std::memcpy(d, above, static_cast<size_t>(to.w) * 4);
    } else {
      const auto* s = reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(row) * pitch);
      const int32_t* c = columns_.data();
      for (int i = wide::PickRow(s, c, to.w, d); i < to.w; ++i) d[i] = s[c[i]];
    }
    previous = row;
    above = d;
  }
  // Blended over once every row holds its copy (a row copied from the one above must not take
  // the colour twice).
  if (over.a != 0)
    for (int y = 0; y < to.h; ++y) {
      auto* d = FrameRow(placed.y + y) + placed.x;
      FillRow(d, d, to.w, over);
    }
  SDL_UnlockTexture(texture);
  return true;
}

bool DirectOutput::Render(SDL_Texture* texture, const SDL_Rect& from, int width, int height, SDL_Color color,
                          int firstRow, int rows, uint32_t* out, int pitch) {
  // Unlike Picture, this has no clipping, so the slice must lie within the copy's height. Zero
  // rows are allowed and write nothing.
  if (width <= 0 || height <= 0 || width > kMaxWidth || firstRow < 0 || rows < 0 || firstRow + rows > height)
    return false;
  int sourcePitch = 0;
  const uint8_t* source = Readable(texture, from, sourcePitch);
  if (!source) return false;
  Reserve();
  auto sourceRow = [&](int y) {
    return reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(from.y + y) * sourcePitch) + from.x;
  };
  const uint32_t tint[4] = {color.b, color.g, color.r, color.a};
  if (from.w == width && from.h == height) {
    for (int y = 0; y < rows; ++y) TintRow(sourceRow(firstRow + y), out + static_cast<ptrdiff_t>(y) * pitch, width, tint);
  } else {
    int64_t startX = 0, stepX = 0, startY = 0, stepY = 0;
    Scaler(from.w, width, startX, stepX);
    Scaler(from.h, height, startY, stepY);
    for (int i = 0; i < width; ++i)
      Tap(startX + stepX * i, from.w, columns_[static_cast<size_t>(i)], weights_[static_cast<size_t>(i)]);
    for (int y = 0; y < rows; ++y) {
      int32_t top = 0, down = 0;
      // The position counts from the copy's first row, not the slice's, so copies made in several
      // slices join without a visible step.
      Tap(startY + stepY * (firstRow + y), from.h, top, down);
      uint32_t* d = out + static_cast<ptrdiff_t>(y) * pitch;
      // The filtered row goes straight into the caller's buffer and is tinted there in place; row_
      // is not needed.
      FilterRow(sourceRow(top), sourceRow(top + 1), down, columns_.data(), weights_.data(), width, d);
      TintRow(d, d, width, tint);
    }
  }
  SDL_UnlockTexture(texture);
  return true;
}

namespace {

// `n` pixels of `s` with `color` blended over them into `d` (which may be `s`): the colour
// premultiplied, then the pixel's share added (divisions by 255, as SDL's blended fill).
void FillRow(const uint32_t* s, uint32_t* d, int n, SDL_Color color) {
  // The colour's share is the same along the row and is worked out once. A red of 200 at alpha 128
  // adds 100; a pixel value of 50 keeps Div255(127 * 50) = 24, which makes 124.
  const uint32_t a = color.a, na = 255 - a;
  const uint32_t pr = Div255(color.r * a), pg = Div255(color.g * a), pb = Div255(color.b * a);
  const uint32_t adds[4] = {pb, pg, pr, a};
  int i = wide::FillRow(s, d, n, na, adds);
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i share = _mm_set1_epi16(static_cast<short>(na));
  const __m128i add = _mm_set_epi16(static_cast<short>(a), static_cast<short>(pr), static_cast<short>(pg),
                                    static_cast<short>(pb), static_cast<short>(a), static_cast<short>(pr),
                                    static_cast<short>(pg), static_cast<short>(pb));
  for (; i + 4 <= n; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // The pixel's share is at most 255 - a and the added part at most a, so the lanes stay within
    // a byte and packing changes no value.
    const __m128i lo = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), share)), add);
    const __m128i hi = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), share)), add);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t p = s[i];
    d[i] = ((a + Div255(na * (p >> 24))) << 24) | ((pr + Div255(na * ((p >> 16) & 0xFF))) << 16) |
           ((pg + Div255(na * ((p >> 8) & 0xFF))) << 8) | (pb + Div255(na * (p & 0xFF)));
  }
}

}  // namespace

bool DirectOutput::FillRect(const SDL_Rect& rect, SDL_Color color) {
  SDL_Rect area{};
  int ox = 0, oy = 0;
  if (!Area(area, ox, oy)) return false;
  const SDL_Rect placed{rect.x + ox, rect.y + oy, rect.w, rect.h};
  SDL_Rect visible{};
  // A clear colour or a rectangle outside the area leaves nothing to do, which counts as drawn.
  if (color.a == 0 || !SDL_IntersectRect(&placed, &area, &visible)) return true;
  for (int y = visible.y; y < visible.y + visible.h; ++y) {
    uint32_t* d = FrameRow(y) + visible.x;
    FillRow(d, d, visible.w, color);
  }
  return true;
}

bool DirectOutput::FillConvex(const float* xy, int count, SDL_Color color) {
  // The polygon must be convex, which is not checked: each row is filled as one run between its
  // outermost crossings, so a notch would be filled too.
  if (count < 3 || count > kMaxPolygon) return false;
  SDL_Rect area{};
  int ox = 0, oy = 0;
  if (!Area(area, ox, oy)) return false;
  if (color.a == 0) return true;
  float top = xy[1], bottom = xy[1];
  for (int i = 1; i < count; ++i) {
    top = std::min(top, xy[2 * i + 1]);
    bottom = std::max(bottom, xy[2 * i + 1]);
  }
  // Rows whose centres lie within the polygon's height, in surface rows.
  const int firstRow = std::max(area.y, static_cast<int>(std::ceil(top - 0.5f)) + oy);
  // A row belongs to the polygon when its centre is at or below the top and above the bottom. From
  // 1.5 to 3.5 that gives rows 1 and 2; row 3, centred exactly on 3.5, is left to whatever lies
  // beneath.
  const int endRow = std::min(area.y + area.h, static_cast<int>(std::ceil(bottom - 0.5f)) + oy);
  const uint32_t argb = (uint32_t{color.a} << 24) | (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
  for (int row = firstRow; row < endRow; ++row) {
    const float y = static_cast<float>(row - oy) + 0.5f;
    // The starting values are reversed on purpose: a row without crossings keeps right below left
    // and is skipped.
    float left = 1e30f, right = -1e30f;
    for (int i = 0; i < count; ++i) {
      const float x0 = xy[2 * i], y0 = xy[2 * i + 1];
      const float x1 = xy[2 * ((i + 1) % count)], y1 = xy[2 * ((i + 1) % count) + 1];
      // Each edge includes its upper end and not its lower one, so a vertex lying on the row's
      // centre is not missed between two edges. A horizontal edge matches neither test, which also
      // keeps the division below away from zero.
      if ((y0 <= y && y < y1) || (y1 <= y && y < y0)) {
        const float x = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (!(right > left)) continue;
    // Columns follow the same centre rule: a run from 2.3 to 5.6 covers pixels 2 to 5. The ends
    // are clipped to the area after the viewport's origin is added.
    const int x0 = std::max(area.x, static_cast<int>(std::ceil(left - 0.5f)) + ox);
    const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(right - 0.5f)) + ox);
    if (x1 <= x0) continue;
    auto* d = FrameRow(row);
    // At full alpha the frame's share is zero, so storing the colour gives what blending would,
    // without reading the frame.
    if (color.a == 255) {
      std::fill(d + x0 + wide::SolidRow(d + x0, x1 - x0, argb), d + x1, argb);
    } else {
      FillRow(d + x0, d + x0, x1 - x0, color);
    }
  }
  return true;
}

}  // namespace zz
