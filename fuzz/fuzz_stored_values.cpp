// A stored value as the store holds it: deciphered by SPrefs (DES-CBC over UTF-16LE, Base64)
// and by SecurePrefs (AES-256-ECB over UTF-8, Base64), then read as every kind of value. The
// input itself is also read as a value text. A value that reads must write back to a text
// that reads the same.
#include "persistence/prefs_text.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void ReadAsEveryKind(std::string_view text) {
  using namespace zz::prefs_text;
  if (const auto v = ParseInt(text)) {
    if (ParseInt(FormatInt(*v)) != v) std::abort();
  }
  if (const auto v = ParseFloat(text)) {
    const auto back = ParseFloat(FormatFloat(*v));
    if (!back || (!std::isnan(*v) && *back != *v)) std::abort();
  }
  if (const auto v = ParseBool(text)) {
    if (ParseBool(FormatBool(*v)) != v) std::abort();
  }
  if (const auto v = ParseIntList(text)) {
    if (!v->empty() && ParseIntList(FormatIntList(*v)) != v) std::abort();
  }
  if (const auto v = ParseIntLists(text)) (void)FormatIntLists(*v);
  (void)Split(text, ',');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadAsEveryKind(text);
  if (const auto plain = zz::SPrefs::decrypt(text)) {
    ReadAsEveryKind(*plain);
    if (zz::SPrefs::decrypt(zz::SPrefs::encrypt(*plain)) != plain) std::abort();
  }
  if (const auto plain = zz::SecurePrefs::Decrypt(text)) {
    ReadAsEveryKind(*plain);
    if (zz::SecurePrefs::Decrypt(zz::SecurePrefs::Encrypt(*plain)) != plain) std::abort();
  }
  return 0;
}
