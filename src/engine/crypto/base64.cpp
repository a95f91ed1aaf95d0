#include "engine/crypto/base64.h"

#include <nettle/base64.h>

namespace zz::crypto {
namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::string Base64Encode(ByteView bytes) {
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(text.data(), bytes.size(), bytes.data());
  return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  // Nettle is lenient about missing padding and stray "=", so the shape is checked here first.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsSkipped(c)) compact.push_back(c);
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=') {
    ++padding;
  }
  for (std::size_t i = 0; i + padding < compact.size(); ++i) {
    if (!IsAlphabet(compact[i])) return std::nullopt;
  }

  Bytes bytes(BASE64_DECODE_LENGTH(compact.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::size_t length = bytes.size();
  if (!base64_decode_update(&ctx, &length, bytes.data(), compact.size(), compact.data()) ||
      !base64_decode_final(&ctx)) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace zz::crypto
