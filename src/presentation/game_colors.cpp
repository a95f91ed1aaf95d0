/*
 * Turns pairs of hexadecimal digits into colour channels. Both Try functions share ReadFields and
 * differ in whether alpha is read or set to 1; the get functions wrap them and replace a failure
 * with kInvalidColor.
 */
#include "presentation/game_colors.h"

namespace zz {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `fields` two-digit fields from the start of `str`, each 0 ... 1.
bool ReadFields(std::string_view str, int fields, float* out) {
  // Checked before any indexing, so the loop cannot run past the end of the view.
  if (str.size() < static_cast<std::size_t>(fields) * 2) return false;
  for (int i = 0; i < fields; ++i) {
    const int hi = HexDigit(str[i * 2]);
    const int lo = HexDigit(str[i * 2 + 1]);
    // A failure here can leave earlier fields written, so callers drop `out` on false.
    if (hi < 0 || lo < 0) return false;
    // "9E" gives 9 * 16 + 14 = 158, then 158 / 255, about 0.62.
    out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return true;
}

}  // namespace

std::optional<Color> GameColors::TryColorFromHexStr(std::string_view str) {
  float f[4];
  if (!ReadFields(str, 4, f)) return std::nullopt;
  return Color(f[0], f[1], f[2], f[3]);
}

std::optional<Color> GameColors::TryColorFromSmallHexStr(std::string_view str) {
  float f[3];
  if (!ReadFields(str, 3, f)) return std::nullopt;
  return Color(f[0], f[1], f[2], 1);
}

Color GameColors::getColorFromHexStr(std::string_view str) {
  return TryColorFromHexStr(str).value_or(kInvalidColor);
}

Color GameColors::getColorFromSmallHexStr(std::string_view str) {
  return TryColorFromSmallHexStr(str).value_or(kInvalidColor);
}

}  // namespace zz
