/*
 * Keeps small typed values in the preference store with both name and value enciphered. A write
 * formats the value as text and passes name and text through Encrypt; a read enciphers the name to
 * find the entry, then deciphers and parses what it holds. The cipher is built once from the
 * build's key, and existing entries are found only while that key stays the same.
 */
#include "persistence/secure_prefs.h"

#include "build_settings.h"
#include "engine/crypto/aes256_ecb.h"
#include "engine/crypto/base64.h"
#include "engine/storage/preference_store.h"
#include "persistence/prefs_text.h"

namespace zz {
namespace {

namespace text = prefs_text;

const crypto::Aes256Ecb& Cipher() {
  static const crypto::Aes256Ecb cipher = [] {
    // The array's size counts the terminating zero, so 32 characters give 33; the loop copies only
    // the first 32.
    static_assert(sizeof build::kAesKey == crypto::Aes256Ecb::Key().size() + 1,
                  "the AES key text is 32 characters");
    crypto::Aes256Ecb::Key key;
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(build::kAesKey[i]);
    return crypto::Aes256Ecb(key);
  }();
  return cipher;
}

PreferenceStore& Store() { return PreferenceStore::Current(); }

// Returns a view into text, not a copy, so text must outlive its use.
crypto::ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void Write(std::string_view key, std::string_view valueText) {
  Store().SetString(SecurePrefs::Encrypt(key), SecurePrefs::Encrypt(valueText));
}

// An empty stored text (a missing key) and a value that does not decipher or parse both give
// the default.
template <class T, class Parse>
T Read(std::string_view key, T defaultValue, Parse parse) {
  const std::string* stored = Store().Find(SecurePrefs::Encrypt(key));
  // An enciphered empty string is not empty: its padding fills one 16-byte block, which is 24
  // Base64 characters.
  if (!stored || stored->empty()) return defaultValue;
  std::optional<std::string> valueText = SecurePrefs::Decrypt(*stored);
  if (!valueText) return defaultValue;
  auto value = parse(*valueText);
  return value ? *value : defaultValue;
}

}  // namespace

std::string SecurePrefs::Encrypt(std::string_view text) {
  return crypto::Base64Encode(Cipher().Encrypt(AsBytes(text)));
}

std::optional<std::string> SecurePrefs::Decrypt(std::string_view base64) {
  std::optional<crypto::Bytes> cipherText = crypto::Base64Decode(base64);
  if (!cipherText) return std::nullopt;
  std::optional<crypto::Bytes> plain = Cipher().Decrypt(*cipherText);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

void SecurePrefs::SetInt(std::string_view Key, std::int32_t Value) { Write(Key, text::FormatInt(Value)); }

std::int32_t SecurePrefs::GetInt(std::string_view Key) { return Read(Key, 0, text::ParseInt); }

void SecurePrefs::SetBool(std::string_view Key, bool Value) { Write(Key, text::FormatBool(Value)); }

bool SecurePrefs::GetBool(std::string_view Key) { return Read(Key, false, text::ParseBool); }

void SecurePrefs::SetString(std::string_view Key, std::string_view Value) { Write(Key, Value); }

std::string SecurePrefs::GetString(std::string_view Key) {
  // Wraps the text in an optional to fit Read's parse step; it rejects nothing.
  return Read(Key, std::string(), [](const std::string& s) { return std::optional<std::string>(s); });
}

void SecurePrefs::SetFloat(std::string_view Key, float Value) { Write(Key, text::FormatFloat(Value)); }

float SecurePrefs::GetFloat(std::string_view Key) { return Read(Key, 0.0f, text::ParseFloat); }

// Tests the enciphered name only, so it can be true for a value whose read gives the default.
bool SecurePrefs::HasKey(std::string_view Key) { return Store().HasKey(Encrypt(Key)); }

void SecurePrefs::DeleteKey(std::string_view Key) { Store().DeleteKey(Encrypt(Key)); }

void SecurePrefs::DeleteAll() { Store().DeleteAll(); }

void SecurePrefs::Save() { Store().Save(); }

}  // namespace zz
