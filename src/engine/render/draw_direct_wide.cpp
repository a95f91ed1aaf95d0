#include "engine/render/draw_direct_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZZ_WIDE_ROWS 1
#endif

namespace zz::wide {

#if defined(ZZ_WIDE_ROWS)
namespace {

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

// x / 255 rounded down for x <= 255 * 255 (what the SSE2 forms' (x + 1 + (x >> 8)) >> 8 gives):
// x * 0x8081 >> 23, its high half taken by one multiply.
__attribute__((target("avx2"))) inline __m256i Div255(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Four pixels in 16-bit lanes (both 128-bit halves alike).
__attribute__((target("avx2"))) inline __m256i Lanes(const uint32_t (&v)[4]) {
  return _mm256_set_epi16(static_cast<short>(v[3]), static_cast<short>(v[2]), static_cast<short>(v[1]),
                          static_cast<short>(v[0]), static_cast<short>(v[3]), static_cast<short>(v[2]),
                          static_cast<short>(v[1]), static_cast<short>(v[0]), static_cast<short>(v[3]),
                          static_cast<short>(v[2]), static_cast<short>(v[1]), static_cast<short>(v[0]),
                          static_cast<short>(v[3]), static_cast<short>(v[2]), static_cast<short>(v[1]),
                          static_cast<short>(v[0]));
}

// Two pixels of each 128-bit half, in 16-bit lanes: `sc` over `dc`.
__attribute__((target("avx2"))) inline __m256i BlendLanes(__m256i sc, __m256i dc, __m256i tints, bool plain) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i all = _mm256_set1_epi16(255);
  const __m256i alphaLanes = _mm256_set_epi64x(static_cast<int64_t>(0xFFFF000000000000ull),
                                               static_cast<int64_t>(0xFFFF000000000000ull),
                                               static_cast<int64_t>(0xFFFF000000000000ull),
                                               static_cast<int64_t>(0xFFFF000000000000ull));
  if (plain) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sc, 0xFF), 0xFF);
    // The alpha lane takes 255 (its alpha times 255), the colour lanes the alpha.
    const __m256i mul = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, a), _mm256_and_si256(alphaLanes, all));
    const __m256i mixed = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sc, mul), 8),
                                           _mm256_srli_epi16(_mm256_mullo_epi16(dc, _mm256_sub_epi16(all, a)), 8));
    const __m256i opaque = _mm256_cmpeq_epi16(a, all), clear = _mm256_cmpeq_epi16(a, zero);
    const __m256i out = _mm256_or_si256(_mm256_and_si256(opaque, sc), _mm256_andnot_si256(opaque, mixed));
    return _mm256_or_si256(_mm256_and_si256(clear, dc), _mm256_andnot_si256(clear, out));
  }
  sc = Div255(_mm256_mullo_epi16(sc, tints));
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sc, 0xFF), 0xFF);
  const __m256i mul = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, a), _mm256_and_si256(alphaLanes, all));
  sc = Div255(_mm256_mullo_epi16(sc, mul));
  return _mm256_add_epi16(sc, Div255(_mm256_mullo_epi16(dc, _mm256_sub_epi16(all, a))));
}

__attribute__((target("avx2"))) int BlendRowAvx2(const uint32_t* s, uint32_t* d, int n, const uint32_t (&tint)[4],
                                                 bool plain) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i tints = Lanes(tint);
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  // Unpacking and packing work within each 128-bit half, so the eight pixels come back in order.
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    // Eight clear pixels leave the frame as it is, tinted or not; eight opaque ones of the alpha
    // copy replace it (a tile's clear ground, a copy's solid middle).
    if (_mm256_testz_si256(src, alphas)) continue;
    if (plain && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, alphas), alphas)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
      continue;
    }
    const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i lo = BlendLanes(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero), tints, plain);
    const __m256i hi = BlendLanes(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero), tints, plain);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

// A channel c <= 255 times `share` <= 254 over 255, rounded down, is the high half of c times
// 257 * share + 1 (c * share = 255 q + r gives 65535 q + 257 r + c, and 257 r + c < 65536 for
// r <= 254): one multiply per lane, where the division by 255 takes four more steps.
__attribute__((target("avx2"))) inline void FillEight(const uint32_t* s, uint32_t* d, __m256i factor, __m256i adds) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(p, zero), factor), adds);
  const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(p, zero), factor), adds);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(lo, hi));
}

__attribute__((target("avx2"))) int FillRowAvx2(const uint32_t* s, uint32_t* d, int n, uint32_t share,
                                                const uint32_t (&add)[4]) {
  if (share > 254) return 0;
  const __m256i factor = _mm256_set1_epi16(static_cast<short>(257 * share + 1));
  const __m256i adds = Lanes(add);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    FillEight(s + i, d + i, factor, adds);
    FillEight(s + i + 8, d + i + 8, factor, adds);
  }
  if (i + 8 <= n) {
    FillEight(s + i, d + i, factor, adds);
    i += 8;
  }
  return i;
}

__attribute__((target("avx2"))) int FilterRowAvx2(const uint32_t* r0, const uint32_t* r1, int down,
                                                  const int32_t* columns, const int32_t* weights, int n, uint32_t* out) {
  // Down the columns: each byte of r0 beside r1's, times (128 - down, down) as signed bytes and
  // the pair summed, in one step. A weight of 128 does not fit a signed byte, so a row taken
  // whole is mixed half and half with itself (the same sum).
  if (down == 0) r1 = r0;
  if (down == 128) r0 = r1;
  const int top = down == 0 || down == 128 ? 64 : 128 - down, bottom = down == 0 || down == 128 ? 64 : down;
  const __m256i rowWeights = _mm256_set1_epi16(static_cast<short>((bottom << 8) | top));
  // Per drawn pixel, its two columns' weights (128 - w, w) as one 32-bit pair of 16-bit lanes.
  const __m128i full = _mm_set1_epi32(128);
  const __m256i evenLanes = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2), oddLanes = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Each drawn pixel's two source columns in one 64-bit load from each row.
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i));
    const __m256i upper = _mm256_i32gather_epi64(reinterpret_cast<const long long*>(r0), at, 4);
    const __m256i lower = _mm256_i32gather_epi64(reinterpret_cast<const long long*>(r1), at, 4);
    // Halves: pixels 0 and 2 (low bytes), 1 and 3 (high bytes), each a column pair in 16-bit lanes.
    const __m256i even = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(upper, lower), rowWeights);
    const __m256i odd = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(upper, lower), rowWeights);
    const __m256i evenPairs = _mm256_unpacklo_epi16(even, _mm256_srli_si256(even, 8));
    const __m256i oddPairs = _mm256_unpacklo_epi16(odd, _mm256_srli_si256(odd, 8));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
    const __m256i pairs = _mm256_castsi128_si256(_mm_or_si128(_mm_slli_epi32(w, 16), _mm_sub_epi32(full, w)));
    const __m256i evenAcross = _mm256_permutevar8x32_epi32(pairs, evenLanes);
    const __m256i oddAcross = _mm256_permutevar8x32_epi32(pairs, oddLanes);
    const __m256i e = _mm256_srli_epi32(_mm256_madd_epi16(evenPairs, evenAcross), 14);
    const __m256i o = _mm256_srli_epi32(_mm256_madd_epi16(oddPairs, oddAcross), 14);
    // Per half: pixel 0 then 1 (2 then 3) as 16-bit lanes, then bytes.
    const __m256i words = _mm256_packs_epi32(e, o);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    // Bytes 0-7 of each half hold two pixels: the low half's first, then the high half's.
    const __m256i ordered = _mm256_permute4x64_epi64(bytes, 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(ordered));
  }
  return i;
}

__attribute__((target("avx2"))) int PickRowAvx2(const uint32_t* s, const int32_t* columns, int n, uint32_t* out) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), at, 4));
  }
  return i;
}

__attribute__((target("avx2"))) int SolidRowAvx2(uint32_t* d, int n, uint32_t pixel) {
  const __m256i eight = _mm256_set1_epi32(static_cast<int>(pixel));
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), eight);
  return i;
}

}  // namespace

int SolidRow(uint32_t* d, int n, uint32_t pixel) { return n >= 8 && HasAvx2() ? SolidRowAvx2(d, n, pixel) : 0; }

int PickRow(const uint32_t* s, const int32_t* columns, int n, uint32_t* out) {
  return n >= 8 && HasAvx2() ? PickRowAvx2(s, columns, n, out) : 0;
}

int BlendRow(const uint32_t* s, uint32_t* d, int n, const uint32_t (&tint)[4], bool plain) {
  return n >= 8 && HasAvx2() ? BlendRowAvx2(s, d, n, tint, plain) : 0;
}

int FillRow(const uint32_t* s, uint32_t* d, int n, uint32_t share, const uint32_t (&add)[4]) {
  return n >= 8 && HasAvx2() ? FillRowAvx2(s, d, n, share, add) : 0;
}

int FilterRow(const uint32_t* r0, const uint32_t* r1, int down, const int32_t* columns, const int32_t* weights, int n,
              uint32_t* out) {
  return n >= 4 && HasAvx2() ? FilterRowAvx2(r0, r1, down, columns, weights, n, out) : 0;
}

#else

int BlendRow(const uint32_t*, uint32_t*, int, const uint32_t (&)[4], bool) { return 0; }
int PickRow(const uint32_t*, const int32_t*, int, uint32_t*) { return 0; }
int SolidRow(uint32_t*, int, uint32_t) { return 0; }
int FilterRow(const uint32_t*, const uint32_t*, int, const int32_t*, const int32_t*, int, uint32_t*) { return 0; }
int FillRow(const uint32_t*, uint32_t*, int, uint32_t, const uint32_t (&)[4]) { return 0; }

#endif

}  // namespace zz::wide
