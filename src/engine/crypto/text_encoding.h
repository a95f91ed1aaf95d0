// Text in the game is UTF-8 (std::string); the stored progress enciphers UTF-16LE bytes.
// Conversions never fail: each ill-formed piece becomes U+FFFD, the replacement character.
#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace zz::crypto {

// One piece of UTF-8: a code point, or a maximal invalid piece (stray or missing continuation
// bytes, an overlong form, an encoded surrogate, a value above U+10FFFF), which reads as
// U+FFFD with `valid` false. `length` is the bytes it takes, at least 1.
struct Utf8Piece {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = false;
};
// The piece that starts at text[at] (at < text.size()). Every reader of UTF-8 in the game
// goes through this one decoder.
Utf8Piece DecodeUtf8(std::string_view text, std::size_t at);

// UTF-16 little-endian, no byte-order mark. Invalid UTF-8 (stray or missing continuation bytes,
// overlong forms, encoded surrogates, values above U+10FFFF) gives one U+FFFD per maximal
// invalid piece, as the Unicode standard recommends.
Bytes Utf8ToUtf16Le(std::string_view text);

// An unpaired surrogate or a trailing odd byte gives U+FFFD.
std::string Utf16LeToUtf8(ByteView bytes);

}  // namespace zz::crypto
