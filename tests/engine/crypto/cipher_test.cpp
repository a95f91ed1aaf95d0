// DES-CBC and AES-256-ECB with PKCS#7, checked against vectors made once with the openssl command
// line (OpenSSL 3.0), so a mistake in our use of Nettle cannot hide behind a round trip:
//
//   printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE | openssl enc -des-cbc
//       -K 133457799BBCDFF1 -iv 0102030405060708 -provider legacy -provider default -base64 -A
//   printf '%s' "$text" | openssl enc -aes-256-ecb -base64 -A
//       -K $(printf '%s' 0123456789abcdefghijklmnopqrstuv | xxd -p -c 64)
//
// (the "raw" DES rows leave out the iconv step).
#include <gtest/gtest.h>

#include <nettle/des.h>

#include <string>

#include "build_settings.h"
#include "engine/crypto/aes256_ecb.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/des_cbc.h"
#include "engine/crypto/pkcs7.h"
#include "engine/crypto/text_encoding.h"

namespace zz::crypto {
namespace {

const DesCbc::Key kTestDesKey = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
const DesCbc::Iv kTestDesIv = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

Aes256Ecb::Key KeyFromText(const char* text) {
  Aes256Ecb::Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(text[i]);
  return key;
}

ByteView View(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(CipherTest, Tutorial_EncipherATextAndReadItBack) {
  DesCbc des(kTestDesKey, kTestDesIv);
  ASSERT_FALSE(des.weakKey());

  // What SPrefs stores for "A": Base64 of DES-CBC over the UTF-16LE bytes.
  const Bytes cipher = des.Encrypt(Utf8ToUtf16Le("A"));
  EXPECT_EQ(Base64Encode(cipher), "bROGQrzmC4U=");

  std::optional<Bytes> plain = des.Decrypt(*Base64Decode("bROGQrzmC4U="));
  ASSERT_TRUE(plain);
  EXPECT_EQ(Utf16LeToUtf8(*plain), "A");
}

struct Vector {
  const char* plain;
  const char* base64;
};

TEST(CipherTest, DesCbcOverUtf16MatchesOpenssl) {
  const Vector vectors[] = {
      {"", "oNiybPQ8MzI="},  // a whole block of padding
      {"A", "bROGQrzmC4U="},
      {"Hello, W", "MuaVhMJyzWmexkyDGl/JsdftNAKlkgCs"},  // 16 bytes: a second block of padding
      {"grüße 😀", "5l8CbYetFVX1/DBT3E2r78XIBFudsCWK"},    // a surrogate pair in UTF-16
  };
  DesCbc des(kTestDesKey, kTestDesIv);
  for (const Vector& v : vectors) {
    EXPECT_EQ(Base64Encode(des.Encrypt(Utf8ToUtf16Le(v.plain))), v.base64) << v.plain;
    std::optional<Bytes> plain = des.Decrypt(*Base64Decode(v.base64));
    ASSERT_TRUE(plain) << v.plain;
    EXPECT_EQ(Utf16LeToUtf8(*plain), v.plain);
  }
}

TEST(CipherTest, DesCbcOverRawBytesMatchesOpenssl) {
  const Vector vectors[] = {
      {"", "oNiybPQ8MzI="},
      {"exactly8", "6OMFJM/UWbpdK/Ny9Y6t1g=="},
      {"sixteen bytes!!!", "4mNPBBer3qIMycjCqhxlrOG78hpGCqxB"},
  };
  DesCbc des(kTestDesKey, kTestDesIv);
  for (const Vector& v : vectors) {
    EXPECT_EQ(Base64Encode(des.Encrypt(View(v.plain))), v.base64) << v.plain;
  }
}

TEST(CipherTest, Aes256EcbMatchesOpenssl) {
  const Vector vectors[] = {
      {"", "zKGJcn0+JLNUCgiokKlCUw=="},
      {"A", "edi8f7iiWTku/sM0YzufZw=="},
      // Two blocks, the second all padding, equal to the first row's: ECB has no chaining.
      {"sixteen bytes!!!", "UTXjGTvvZx/Zs1Bs/yelrsyhiXJ9PiSzVAoIqJCpQlM="},
      {"grüße 😀", "uHRzWnVIYo2yFSFW2/5mwQ=="},
  };
  Aes256Ecb aes(KeyFromText("0123456789abcdefghijklmnopqrstuv"));
  for (const Vector& v : vectors) {
    EXPECT_EQ(Base64Encode(aes.Encrypt(View(v.plain))), v.base64) << v.plain;
    std::optional<Bytes> plain = aes.Decrypt(*Base64Decode(v.base64));
    ASSERT_TRUE(plain) << v.plain;
    EXPECT_EQ(std::string(plain->begin(), plain->end()), v.plain);
  }
}

TEST(CipherTest, DecipheringRefusesBadLengthsAndBadPadding) {
  DesCbc des(kTestDesKey, kTestDesIv);
  Aes256Ecb aes(KeyFromText("0123456789abcdefghijklmnopqrstuv"));
  EXPECT_FALSE(des.Decrypt(Bytes{}));
  EXPECT_FALSE(des.Decrypt(Bytes(7, 0)));
  EXPECT_FALSE(aes.Decrypt(Bytes(8, 0)));
  EXPECT_FALSE(aes.Decrypt(Bytes(17, 0)));

  // Enciphered by another key: the last block deciphers to noise, whose padding is (almost
  // always) wrong. These two were checked to be among the refused ones.
  DesCbc other({0x0E, 0x32, 0x92, 0x32, 0xEA, 0x6D, 0x0D, 0x73}, kTestDesIv);
  EXPECT_FALSE(other.Decrypt(des.Encrypt(View("120"))));
  Aes256Ecb otherAes(KeyFromText("vutsrqponmlkjihgfedcba9876543210"));
  EXPECT_FALSE(otherAes.Decrypt(aes.Encrypt(View("True"))));
}

TEST(Pkcs7Test, PadsAlwaysAndChecksEveryPadByte) {
  struct Case {
    Bytes data;
    bool valid;
    std::size_t unpaddedSize;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 1}, true, 7},
      {{8, 8, 8, 8, 8, 8, 8, 8}, true, 0},
      {{1, 2, 3, 4, 5, 3, 3, 3}, true, 5},
      {{1, 2, 3, 4, 5, 2, 3, 3}, false, 8},  // one pad byte differs
      {{1, 2, 3, 4, 5, 6, 7, 0}, false, 8},  // zero is no pad length
      {{1, 2, 3, 4, 5, 6, 7, 9}, false, 8},  // longer than a block
      {{1, 2, 3, 1}, false, 4},              // not a whole block
  };
  for (const Case& c : cases) {
    Bytes data = c.data;
    EXPECT_EQ(Pkcs7Unpad(data, 8), c.valid);
    EXPECT_EQ(data.size(), c.unpaddedSize);
  }
  for (std::size_t size = 0; size <= 16; ++size) {
    Bytes data(size, 0xAB);
    Pkcs7Pad(data, 8);
    EXPECT_EQ(data.size(), (size / 8 + 1) * 8) << size;
    EXPECT_TRUE(Pkcs7Unpad(data, 8));
    EXPECT_EQ(data, Bytes(size, 0xAB));
  }
}

// The configure step refuses these keys (cmake/BuildSettings.cmake); Nettle must agree that each
// is weak, whatever its parity bits, or the table there is wrong.
TEST(DesKeyTest, NettleCallsTheConfigureTablesKeysWeak) {
  const char* weakKeys[] = {
      "0101010101010101", "FEFEFEFEFEFEFEFE", "E0E0E0E0F1F1F1F1", "1F1F1F1F0E0E0E0E",
      "011F011F010E010E", "1F011F010E010E01", "01E001E001F101F1", "E001E001F101F101",
      "01FE01FE01FE01FE", "FE01FE01FE01FE01", "1FE01FE00EF10EF1", "E01FE01FF10EF10E",
      "1FFE1FFE0EFE0EFE", "FE1FFE1FFE0EFE0E", "E0FEE0FEF1FEF1FE", "FEE0FEE0FEF1FEF1",
  };
  for (const char* hex : weakKeys) {
    DesCbc::Key key;
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = std::stoi(std::string(hex + 2 * i, 2), nullptr, 16);
    EXPECT_TRUE(DesCbc(key, kTestDesIv).weakKey()) << hex;
    for (auto& byte : key) byte ^= 1;  // the other parity
    EXPECT_TRUE(DesCbc(key, kTestDesIv).weakKey()) << hex << " with flipped parity";
  }
  EXPECT_FALSE(DesCbc(kTestDesKey, kTestDesIv).weakKey());
}

TEST(DesKeyTest, TheBuildsKeyIsNotWeak) {
  DesCbc::Key key;
  DesCbc::Iv iv;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = build::kDesKey[i];
  for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = build::kDesIv[i];
  EXPECT_FALSE(DesCbc(key, iv).weakKey());
  EXPECT_EQ(std::string_view(build::kAesKey).size(), 32u);
}

}  // namespace
}  // namespace zz::crypto
