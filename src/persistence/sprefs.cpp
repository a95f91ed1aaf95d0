/*
 * Stores typed values under plain key names, turning each into text, enciphering it and saving the
 * store. Reads run the same steps backwards and hand back a default when one fails. The Normal
 * variants skip the cipher, so their values need GetNormalStringArray rather than the enciphered
 * readers. A shared depth counter lets WriteBatch hold back the saves of writes made while a batch
 * is open.
 */
#include "persistence/sprefs.h"

#include "build_settings.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/des_cbc.h"
#include "engine/crypto/text_encoding.h"
#include "engine/storage/preference_store.h"
#include "persistence/prefs_text.h"

namespace zz {
namespace {

namespace text = prefs_text;

const crypto::DesCbc& Cipher() {
  static const crypto::DesCbc cipher = [] {
    crypto::DesCbc::Key key;
    crypto::DesCbc::Iv iv;
    // Stored values read back only with the same key and IV. In CBC another IV alone already
    // changes the first 8 bytes, which is four UTF-16 units.
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = build::kDesKey[i];
    for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = build::kDesIv[i];
    return crypto::DesCbc(key, iv);
  }();
  return cipher;
}

PreferenceStore& Store() { return PreferenceStore::Current(); }

int batchDepth = 0;  // open WriteBatches

void Write(std::string_view key, std::string_view valueText) {
  Store().SetString(key, SPrefs::encrypt(valueText));
  // The value has been handed to the store by now; only the save waits for an open batch.
  if (batchDepth == 0) Store().Save();
}

void WritePlain(std::string_view key, std::string_view valueText) {
  Store().SetString(key, valueText);
  if (batchDepth == 0) Store().Save();
}

// The deciphered value text of key; nullopt when missing or not deciphering.
std::optional<std::string> ReadText(std::string_view key) {
  const std::string* stored = Store().Find(key);
  if (!stored) return std::nullopt;
  return SPrefs::decrypt(*stored);
}

// The reading rules: a missing or unreadable value gives the default.
template <class T, class Parse>
T Read(std::string_view key, T defaultValue, Parse parse) {
  std::optional<std::string> valueText = ReadText(key);
  if (!valueText) return defaultValue;
  auto value = parse(*valueText);
  return value ? std::move(*value) : std::move(defaultValue);
}

// Array and list defaults are texts read by the same rules; a malformed one (a caller's mistake)
// gives an empty result rather than a failure.
template <class Parse>
auto ParseDefault(std::string_view defaultText, Parse parse) {
  auto value = parse(defaultText);
  // decltype names the parser's own result type, so flat and nested lists share this template.
  return value ? std::move(*value) : decltype(std::move(*value)){};
}

}  // namespace

// UTF-16 doubles ASCII text, so "120" is 6 bytes, padded to 8, giving 12 Base64 characters. "1200"
// is 8 bytes already, so padding adds a whole block: 16 bytes and 24 characters.
std::string SPrefs::encrypt(std::string_view text) {
  const crypto::Bytes utf16 = crypto::Utf8ToUtf16Le(text);
  return crypto::Base64Encode(Cipher().Encrypt(utf16));
}

std::optional<std::string> SPrefs::decrypt(std::string_view base64) {
  std::optional<crypto::Bytes> cipherText = crypto::Base64Decode(base64);
  if (!cipherText) return std::nullopt;
  std::optional<crypto::Bytes> plain = Cipher().Decrypt(*cipherText);
  if (!plain) return std::nullopt;
  return crypto::Utf16LeToUtf8(*plain);
}

SPrefs::WriteBatch::WriteBatch() { ++batchDepth; }

// With two nested batches the depth goes 1, 2, 1, 0, and this saves only at 0. The save also
// commits deletions made meanwhile, and it runs even when nothing was written. A batch must be a
// named local, since an unnamed temporary would end at once.
SPrefs::WriteBatch::~WriteBatch() {
  if (--batchDepth == 0) Store().Save();
}

void SPrefs::SetString(std::string_view key, std::string_view value) { Write(key, value); }

void SPrefs::SetNormalString(std::string_view key, std::string_view value) { WritePlain(key, value); }

// A stored empty text deciphers to "" and is returned as such; the default is for a missing or
// undecipherable value.
std::string SPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  std::optional<std::string> valueText = ReadText(key);
  return valueText ? std::move(*valueText) : std::string(defaultValue);
}

std::string SPrefs::GetString(std::string_view key) { return GetString(key, ""); }

void SPrefs::SetInt(std::string_view key, std::int32_t value) { Write(key, text::FormatInt(value)); }

std::int32_t SPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Read(key, defaultValue, text::ParseInt);
}

std::int32_t SPrefs::GetInt(std::string_view key) { return GetInt(key, 0); }

void SPrefs::SetFloat(std::string_view key, float value) { Write(key, text::FormatFloat(value)); }

float SPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Read(key, defaultValue, text::ParseFloat);
}

float SPrefs::GetFloat(std::string_view key) { return GetFloat(key, 0.0f); }

void SPrefs::SetBool(std::string_view key, bool value) { Write(key, text::FormatBool(value)); }

bool SPrefs::GetBool(std::string_view key, bool defaultValue) {
  return Read(key, defaultValue, text::ParseBool);
}

bool SPrefs::GetBool(std::string_view key) { return GetBool(key, false); }

void SPrefs::SetStringArray(std::string_view key, const std::vector<std::string>& value) {
  Write(key, text::Join(value, ','));
}

std::vector<std::string> SPrefs::GetStringArray(std::string_view key, std::string_view defaultValue) {
  std::optional<std::string> valueText = ReadText(key);
  // The view points into valueText, which lives until Split has returned its own strings.
  return text::Split(valueText ? std::string_view(*valueText) : defaultValue, ',');
}

std::vector<std::string> SPrefs::GetStringArray(std::string_view key) {
  // The default text gives one element, "0", rather than an empty list.
  return GetStringArray(key, "0");
}

void SPrefs::SetNormalStringArray(std::string_view key, const std::vector<std::string>& value) {
  WritePlain(key, text::Join(value, ';'));
}

std::vector<std::string> SPrefs::GetNormalStringArray(std::string_view key,
                                                      std::string_view defaultValue) {
  const std::string* stored = Store().Find(key);
  // Splits the stored text without deciphering it, and a comma stays inside its element.
  return text::Split(stored ? std::string_view(*stored) : defaultValue, ';');
}

void SPrefs::SetIntArray(std::string_view key, const std::vector<std::int32_t>& value) {
  Write(key, text::FormatIntList(value));
}

std::vector<std::int32_t> SPrefs::GetIntArray(std::string_view key, std::string_view defaultValue) {
  // The default is parsed on each call, even when the stored value is then used.
  return Read(key, ParseDefault(defaultValue, text::ParseIntList), text::ParseIntList);
}

void SPrefs::SetListIntArray(std::string_view key,
                             const std::vector<std::vector<std::int32_t>>& value) {
  // The lists {1,2} and {3} are written as "1,2|3" before enciphering.
  Write(key, text::FormatIntLists(value));
}

std::vector<std::vector<std::int32_t>> SPrefs::GetListIntArray(std::string_view key,
                                                               std::string_view defaultValue) {
  return Read(key, ParseDefault(defaultValue, text::ParseIntLists), text::ParseIntLists);
}

// Looks at the name only, so it can be true while a read still gives the default.
bool SPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }

void SPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }

void SPrefs::DeleteAll() { Store().DeleteAll(); }

void SPrefs::Save() { Store().Save(); }

}  // namespace zz
