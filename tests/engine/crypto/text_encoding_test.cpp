// UTF-8 <-> UTF-16LE: SPrefs enciphers the UTF-16LE bytes of a value, so these bytes are part of
// the stored format. Ill-formed input never fails; each bad piece becomes U+FFFD.
#include <gtest/gtest.h>

#include "engine/crypto/text_encoding.h"

namespace zz::crypto {
namespace {

TEST(TextEncodingTest, Tutorial_Utf16LittleEndianWithoutByteOrderMark) {
  EXPECT_EQ(Utf8ToUtf16Le("Hi"), (Bytes{'H', 0, 'i', 0}));
  EXPECT_EQ(Utf16LeToUtf8(Bytes{'H', 0, 'i', 0}), "Hi");
}

TEST(TextEncodingTest, WellFormedTextRoundTrips) {
  struct Case {
    const char* utf8;
    Bytes utf16;
  };
  const Case cases[] = {
      {"", {}},
      {"\xC3\xBC", {0xFC, 0x00}},                      // ü, two UTF-8 bytes
      {"\xE2\x9C\x93", {0x13, 0x27}},                  // ✓, three
      {"\xE6\x97\xA5", {0xE5, 0x65}},                  // 日
      {"\xF0\x9F\x98\x80", {0x3D, 0xD8, 0x00, 0xDE}},  // 😀, a surrogate pair
      {"\xEF\xBF\xBF", {0xFF, 0xFF}},                  // U+FFFF
      {"\xF4\x8F\xBF\xBF", {0xFF, 0xDB, 0xFF, 0xDF}},  // U+10FFFF, the last code point
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16Le(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16LeToUtf8(c.utf16), c.utf8);
  }
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(Utf16LeToUtf8(Utf8ToUtf16Le(withNul)), withNul);
}

TEST(TextEncodingTest, IllFormedUtf8BecomesReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const std::pair<std::string, std::string> cases[] = {
      {"a\x80z", "a" + r + "z"},                 // stray continuation byte
      {"a\xC3z", "a" + r + "z"},                 // lead byte without its continuation
      {"\xC0\xAF", r + r},                       // overlong "/"
      {"\xE0\x80\xAF", r + r + r},               // overlong, three bytes
      {"\xED\xA0\x80", r + r + r},               // an encoded surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},       // above U+10FFFF
      {"\xE2\x9C", r},                           // cut short at the end: one piece
      {"\xFF", r},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(Utf16LeToUtf8(Utf8ToUtf16Le(in)), out) << in;
  }
}

TEST(TextEncodingTest, IllFormedUtf16BecomesReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  const std::pair<Bytes, std::string> cases[] = {
      {{0x3D, 0xD8}, r},                    // high surrogate at the end
      {{0x3D, 0xD8, 'a', 0}, r + "a"},      // high surrogate, then no low one
      {{0x00, 0xDE, 'a', 0}, r + "a"},      // low surrogate alone
      {{'a', 0, 'b'}, "a" + r},             // odd byte count
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utf16LeToUtf8(in), out);
}

TEST(TextEncodingTest, DecodeUtf8ReadsOnePieceAtATime) {
  struct Case {
    const char* text;
    char32_t code;
    std::size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xBC", U'\u00FC', 2, true},
      {"\xE2\x82\xAC", U'\u20AC', 3, true},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
      {"\xC3", 0xFFFD, 1, false},               // cut short
      {"\xE2\x82", 0xFFFD, 2, false},          // cut short after a good byte: one piece
      {"\xE2\x82" "A", 0xFFFD, 2, false},      // the A starts the next piece
      {"\xC0\xAF", 0xFFFD, 1, false},          // overlong lead
      {"\xE0\x80\xAF", 0xFFFD, 1, false},     // overlong
      {"\xED\xA0\x80", 0xFFFD, 1, false},     // a surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // above U+10FFFF
      {"\x80", 0xFFFD, 1, false},               // a stray continuation byte
      {"\xFF", 0xFFFD, 1, false},
  };
  for (const Case& c : cases) {
    const Utf8Piece piece = DecodeUtf8(c.text, 0);
    EXPECT_EQ(piece.code, c.code) << c.text;
    EXPECT_EQ(piece.length, c.length) << c.text;
    EXPECT_EQ(piece.valid, c.valid) << c.text;
  }
}

}  // namespace
}  // namespace zz::crypto
