/*
 * Pads a byte vector in place to whole blocks and strips the pad again after checking it.
 */
#include "engine/crypto/pkcs7.h"

namespace zz::crypto {

void Pkcs7Pad(Bytes& data, std::size_t blockSize) {
  const std::size_t pad = blockSize - data.size() % blockSize;
  data.insert(data.end(), pad, static_cast<std::uint8_t>(pad));
}

bool Pkcs7Unpad(Bytes& data, std::size_t blockSize) {
  if (data.empty() || data.size() % blockSize != 0) return false;
  const std::size_t pad = data.back();
  // Keeps the subtraction below from wrapping, since the data holds at least one whole block.
  if (pad == 0 || pad > blockSize) return false;
  for (std::size_t i = data.size() - pad; i < data.size(); ++i) {
    if (data[i] != pad) return false;
  }
  data.resize(data.size() - pad);
  return true;
}

}  // namespace zz::crypto
