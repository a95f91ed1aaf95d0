/*
 * Converts text between UTF-8 and little-endian UTF-16 without failing: malformed input becomes
 * U+FFFD and the conversion goes on. DecodeUtf8 reads one piece at a given position and reports
 * its length, by which Utf8ToUtf16Le steps through the text. Utf16LeToUtf8 joins surrogate pairs
 * itself and writes through PutUtf8. A byte order mark gets no special treatment in either
 * direction.
 */
#include "engine/crypto/text_encoding.h"

namespace zz::crypto {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void PutUtf16(Bytes& out, char16_t unit) {
  out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

// Does not check its input: the caller below has already replaced lone surrogates, and a joined
// pair cannot exceed U+10FFFF.
void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// `at` must be inside the text, as the lead byte is read before any bounds check.
Utf8Piece DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  std::size_t i = at;
  // Covers the bytes accepted so far, at least the lead, so a caller's loop advances. E2 82 41
  // gives one U+FFFD of length 2, then "A".
  const auto invalid = [&] { return Utf8Piece{kReplacement, i - at, false}; };
  const std::uint8_t lead = byte(i++);
  if (lead < 0x80) return {lead, 1, true};
  int more;
  char32_t c;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return invalid();
  }
  for (int k = 0; k < more; ++k) {
    if (i >= text.size()) return invalid();
    const std::uint8_t b = byte(i);
    const std::uint8_t lo = k == 0 ? low : 0x80;
    const std::uint8_t hi = k == 0 ? high : 0xBF;
    if (b < lo || b > hi) return invalid();  // this byte starts the next piece
    c = (c << 6) | (b & 0x3F);
    ++i;
  }
  return {c, i - at, true};
}

Bytes Utf8ToUtf16Le(std::string_view text) {
  Bytes out;
  // Enough for any input: no piece yields more than one two-byte unit per byte read.
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Piece piece = DecodeUtf8(text, i);
    i += piece.length;
    const char32_t c = piece.code;
    if (c >= 0x10000) {
      // U+1F600 leaves v = 0xF600, which splits into D83D and DE00.
      const char32_t v = c - 0x10000;
      PutUtf16(out, static_cast<char16_t>(0xD800 + (v >> 10)));
      PutUtf16(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      PutUtf16(out, static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf16LeToUtf8(ByteView bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t k) {
    return static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char16_t u = unit(k);
    // A high surrogate without a low one after it is replaced alone; the next unit is then read on
    // its own.
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char16_t next = unit(k + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        PutUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (next - 0xDC00));
        ++k;
        continue;
      }
    }
    PutUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : static_cast<char32_t>(u));
  }
  if (bytes.size() % 2 != 0) PutUtf8(out, kReplacement);
  return out;
}

}  // namespace zz::crypto
