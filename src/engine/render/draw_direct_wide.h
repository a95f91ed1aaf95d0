// The direct drawing's blends eight pixels at a time (its filter four, its nearest stretch and
// opaque fill eight) where the processor has AVX2 (asked once), with the same arithmetic as
// their two- and four-pixel SSE2 forms in draw_direct.cpp, so the pixels are the same on every
// machine. Each returns how many of the first `n` pixels it did
// (a multiple of eight, of four for the filter; 0 without AVX2); the caller does the rest.
#pragma once

#include <cstdint>

namespace zz::wide {

// `s` blended over `d` as BlendRow does: `plain` (no tint) with SDL's alpha copy, else tinted
// by `tint` (B, G, R, A) with its generic blitter.
int BlendRow(const uint32_t* s, uint32_t* d, int n, const uint32_t (&tint)[4], bool plain);

// `s` with a colour blended over it into `d` (which may be `s`) as FillRow does: each channel times `share` (255 minus the
// alpha) over 255, plus `add` (B, G, R, A: the premultiplied colour and its alpha). A share of 255
// (a clear colour) is left to the caller.
int FillRow(const uint32_t* s, uint32_t* d, int n, uint32_t share, const uint32_t (&add)[4]);

// One drawn row of the linear filter as FilterRow draws it: source rows r0 and r1 mixed down
// with weight `down` (of 128) for r1, then drawn pixel i from source columns columns[i] and the
// one after, with weight weights[i] for the second; one final shift by 14.
int FilterRow(const uint32_t* r0, const uint32_t* r1, int down, const int32_t* columns, const int32_t* weights, int n,
              uint32_t* out);

// A drawn row of a nearest stretch: out[i] = s[columns[i]], eight at a time.
int PickRow(const uint32_t* s, const int32_t* columns, int n, uint32_t* out);

// `n` pixels of `d` set to `pixel` (an opaque fill: the cover's wipe over most of the screen).
int SolidRow(uint32_t* d, int n, uint32_t pixel);

}  // namespace zz::wide
