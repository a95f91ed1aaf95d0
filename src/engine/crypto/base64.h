// Base64 with the standard alphabet and "=" padding, no line breaks (RFC 4648, section 4).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace zz::crypto {

std::string Base64Encode(ByteView bytes);

// Spaces, tabs and line breaks are skipped; otherwise the text must be whole groups of four
// alphabet characters with at most two "=" at the very end. Nullopt for anything else. The
// unused low bits of a padded last group may hold anything: "EED=" and "EEA=" both read as the
// two bytes 0x10 0x40.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace zz::crypto
