// AES with a 256-bit key in ECB mode (every 16-byte block on its own, no IV) with PKCS#7 padding.
// Deterministic: the same plain text always gives the same cipher text.
#pragma once

#include <array>
#include <optional>

#include <nettle/aes.h>

#include "engine/crypto/bytes.h"

namespace zz::crypto {

class Aes256Ecb {
 public:
  static constexpr std::size_t kBlockSize = AES_BLOCK_SIZE;  // 16 bytes
  using Key = std::array<std::uint8_t, AES256_KEY_SIZE>;     // 32 bytes

  explicit Aes256Ecb(const Key& key);

  Bytes Encrypt(ByteView plain) const;
  // Nullopt when the length is not a whole number of blocks or the padding is wrong.
  std::optional<Bytes> Decrypt(ByteView cipher) const;

 private:
  aes256_ctx encrypt_;
  aes256_ctx decrypt_;
};

}  // namespace zz::crypto
