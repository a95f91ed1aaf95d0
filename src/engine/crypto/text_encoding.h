// Text in the game is UTF-8 (std::string); the stored progress enciphers UTF-16LE bytes.
// Conversions never fail: each ill-formed piece becomes U+FFFD, the replacement character.
#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace zz::crypto {

// UTF-16 little-endian, no byte-order mark. Invalid UTF-8 (stray or missing continuation bytes,
// overlong forms, encoded surrogates, values above U+10FFFF) gives one U+FFFD per maximal
// invalid piece, as the Unicode standard recommends.
Bytes Utf8ToUtf16Le(std::string_view text);

// An unpaired surrogate or a trailing odd byte gives U+FFFD.
std::string Utf16LeToUtf8(ByteView bytes);

}  // namespace zz::crypto
