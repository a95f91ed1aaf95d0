#include "engine/crypto/des_cbc.h"

#include <nettle/cbc.h>

#include "engine/crypto/pkcs7.h"

namespace zz::crypto {
namespace {

// Nettle's CBC takes the block cipher as a function of an untyped context.
void EncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void DecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

}  // namespace

DesCbc::DesCbc(const Key& key, const Iv& iv) : iv_(iv) {
  // Nettle fills the key schedule for weak keys too; it only reports them.
  weak_ = des_set_key(&ctx_, key.data()) == 0;
}

Bytes DesCbc::Encrypt(ByteView plain) const {
  Bytes data(plain.begin(), plain.end());
  Pkcs7Pad(data, kBlockSize);
  Iv chain = iv_;
  cbc_encrypt(&ctx_, EncryptBlocks, kBlockSize, chain.data(),
              data.size(), data.data(), data.data());
  return data;
}

std::optional<Bytes> DesCbc::Decrypt(ByteView cipher) const {
  if (cipher.empty() || cipher.size() % kBlockSize != 0) return std::nullopt;
  Bytes data(cipher.size());
  Iv chain = iv_;
  cbc_decrypt(&ctx_, DecryptBlocks, kBlockSize, chain.data(),
              cipher.size(), data.data(), cipher.data());
  if (!Pkcs7Unpad(data, kBlockSize)) return std::nullopt;
  return data;
}

}  // namespace zz::crypto
