// Byte strings of the cryptography wrappers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zz::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace zz::crypto
