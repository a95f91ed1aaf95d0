// PKCS#7 padding (RFC 5652, section 6.3): 1 ... blockSize bytes, each holding the pad's length.
#pragma once

#include <cstddef>

#include "engine/crypto/bytes.h"

namespace zz::crypto {

// Always adds a pad, a whole block when the data already fills its last block.
void Pkcs7Pad(Bytes& data, std::size_t blockSize);

// Removes the pad; false (data unchanged) when the length is not a whole number of blocks or the
// pad is malformed.
bool Pkcs7Unpad(Bytes& data, std::size_t blockSize);

}  // namespace zz::crypto
