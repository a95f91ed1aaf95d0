// DES in CBC mode with PKCS#7 padding, under a fixed key and IV (each message starts from the IV,
// so the same plain text always gives the same cipher text).
#pragma once

#include <array>
#include <optional>

#include <nettle/des.h>

#include "engine/crypto/bytes.h"

namespace zz::crypto {

class DesCbc {
 public:
  static constexpr std::size_t kBlockSize = DES_BLOCK_SIZE;  // 8 bytes
  using Key = std::array<std::uint8_t, DES_KEY_SIZE>;        // parity bits are ignored
  using Iv = std::array<std::uint8_t, DES_BLOCK_SIZE>;

  DesCbc(const Key& key, const Iv& iv);

  // Nettle's verdict on the key: one of the four weak or twelve semi-weak keys.
  bool weakKey() const { return weak_; }

  Bytes Encrypt(ByteView plain) const;
  // Nullopt when the length is not a whole number of blocks or the padding is wrong.
  std::optional<Bytes> Decrypt(ByteView cipher) const;

 private:
  des_ctx ctx_;
  Iv iv_;
  bool weak_ = false;
};

}  // namespace zz::crypto
