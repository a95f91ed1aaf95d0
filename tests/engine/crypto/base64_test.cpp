// Base64 as the stored progress writes it: standard alphabet, "=" padding, no line breaks; reading
// is strict about shape, so a plain text in an enciphered slot is refused rather than misread.
#include <gtest/gtest.h>

#include "engine/crypto/base64.h"

namespace zz::crypto {
namespace {

Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64Test, Tutorial_EncodeAndDecode) {
  EXPECT_EQ(Base64Encode(B("foob")), "Zm9vYg==");
  std::optional<Bytes> bytes = Base64Decode("Zm9vYg==");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, B("foob"));
  EXPECT_FALSE(Base64Decode("not base64!"));
}

TEST(Base64Test, Rfc4648VectorsBothWays) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},       {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(B(plain)), encoded);
    EXPECT_EQ(Base64Decode(encoded), B(plain)) << encoded;
  }
  // Every byte value, so both alphabet ends ("+" and "/") appear.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  const std::string text = Base64Encode(all);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(Base64Decode(text), all);
}

TEST(Base64Test, SkipsWhiteSpaceOnly) {
  EXPECT_EQ(Base64Decode(" Zm9v\r\nYmFy\t"), B("foobar"));
  EXPECT_EQ(Base64Decode("Zm9v YmE="), B("fooba"));
}

TEST(Base64Test, ThePadBitsOfTheLastGroupMayBeAnything) {
  // Other encoders leave the unused low bits of a padded group set; the bytes are the same.
  const std::pair<const char*, const char*> cases[] = {
      {"EED=", "EEA="}, {"EEB=", "EEA="}, {"Zh==", "Zg=="}, {"Zv==", "Zg=="}, {"Zm9=", "Zm8="},
      {"Zm9vYh==", "Zm9vYg=="}, {"Zm9vYmH=", "Zm9vYmE="},
  };
  for (auto [loose, strict] : cases) {
    const std::optional<Bytes> a = Base64Decode(loose);
    ASSERT_TRUE(a) << loose;
    EXPECT_EQ(a, Base64Decode(strict)) << loose;
  }
  EXPECT_EQ(Base64Decode("EED="), (Bytes{0x10, 0x40}));
}

TEST(Base64Test, RefusesMalformedText) {
  const char* malformed[] = {
      "Zm9vYg",     // padding missing
      "Zm9vYg=",    // padding short
      "Zm9vY===",   // too much padding
      "Zm=vYg==",   // padding inside
      "Zm9vYg==Zg==",  // text after padding
      "Zm9v-mFy",   // URL-safe alphabet
      "Zm9v_mFy",
      "Zm9",        // not a whole group
      "=",
      "Zürich==",   // not ASCII
      "====",       // padding only
  };
  for (const char* text : malformed) EXPECT_FALSE(Base64Decode(text)) << text;
}

}  // namespace
}  // namespace zz::crypto
