#include "engine/crypto/aes256_ecb.h"

#include "engine/crypto/pkcs7.h"

namespace zz::crypto {

Aes256Ecb::Aes256Ecb(const Key& key) {
  aes256_set_encrypt_key(&encrypt_, key.data());
  aes256_set_decrypt_key(&decrypt_, key.data());
}

Bytes Aes256Ecb::Encrypt(ByteView plain) const {
  Bytes data(plain.begin(), plain.end());
  Pkcs7Pad(data, kBlockSize);
  // Nettle's block functions take any whole number of blocks, each on its own: that is ECB.
  aes256_encrypt(&encrypt_, data.size(), data.data(), data.data());
  return data;
}

std::optional<Bytes> Aes256Ecb::Decrypt(ByteView cipher) const {
  if (cipher.empty() || cipher.size() % kBlockSize != 0) return std::nullopt;
  Bytes data(cipher.size());
  aes256_decrypt(&decrypt_, cipher.size(), data.data(), cipher.data());
  if (!Pkcs7Unpad(data, kBlockSize)) return std::nullopt;
  return data;
}

}  // namespace zz::crypto
