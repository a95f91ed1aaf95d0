// Base64 and the two ciphers of the store, on any bytes: decoding and deciphering either give
// a result that encodes or enciphers back to the same input, or refuse.
#include "engine/crypto/aes256_ecb.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/des_cbc.h"
#include "engine/crypto/pkcs7.h"
#include "engine/crypto/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
const zz::crypto::DesCbc& Des() {
  static const zz::crypto::DesCbc des({0x70, 0xA2, 0x6E, 0x16, 0x0E, 0x7A, 0x25, 0xF7},
                                      {0x5F, 0x90, 0x6D, 0x87, 0xAC, 0xD7, 0x03, 0x03});
  return des;
}
const zz::crypto::Aes256Ecb& Aes() {
  static const zz::crypto::Aes256Ecb aes([] {
    zz::crypto::Aes256Ecb::Key key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
    return key;
  }());
  return aes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zz::crypto;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ByteView bytes(data, size);

  if (const auto decoded = Base64Decode(text)) {
    // Pad bits may differ, so compare the bytes after a second round.
    if (Base64Decode(Base64Encode(*decoded)) != decoded) std::abort();
  }
  if (const auto plain = Des().Decrypt(bytes)) {
    if (Des().Encrypt(*plain) != Bytes(bytes.begin(), bytes.end())) std::abort();
  }
  if (const auto plain = Aes().Decrypt(bytes)) {
    if (Aes().Encrypt(*plain) != Bytes(bytes.begin(), bytes.end())) std::abort();
  }
  Bytes padded(bytes.begin(), bytes.end());
  if (Pkcs7Unpad(padded, 8) && padded.size() > size) std::abort();
  const std::string utf8 = Utf16LeToUtf8(bytes);
  if (Utf16LeToUtf8(Utf8ToUtf16Le(utf8)) != utf8) std::abort();
  (void)Utf8ToUtf16Le(text);
  return 0;
}
