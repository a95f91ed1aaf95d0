// Base64 with the standard alphabet and "=" padding, no line breaks (RFC 4648, section 4).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace zz::crypto {

std::string Base64Encode(ByteView bytes);

// Spaces, tabs and line breaks are skipped; otherwise the text must be whole groups of four
// alphabet characters with at most two "=" at the very end. Nullopt for anything else.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace zz::crypto
