// SPrefs: the player's progress in the preference store. Key names stay plain; values are
// enciphered (DES-CBC, PKCS#7, over the UTF-16LE bytes of the value text, in Base64), so the same
// text always gives the same stored string. Every write is saved at once.
//
//   SPrefs::SetInt("kgcc", 120);            // stored and saved
//   int coins = SPrefs::GetInt("kgcc");     // 120; 0 when missing or unreadable
//   auto owned = SPrefs::GetIntArray("kngab", "0,1");
//
// Reads never fail: a missing key, a value that does not decipher (other build keys, plain text)
// or does not parse gives the caller's default; array and list defaults are texts parsed by the
// same rules as a stored value (callers pass well-formed ones). Nothing is logged and the stored
// value is left as it is.
//
// Value texts: integers in decimal with a leading "-"; floats in the shortest decimal text that
// reads back to the same float, "." as separator, no locale; bools "True"/"False" (read
// case-insensitively, white space around ignored); string arrays joined with "," (an element that
// itself holds "," reads back as two); integer lists joined with ","; lists of integer lists with
// "," inside and "|" between them (an empty outer list is the empty text, so a list holding one
// empty inner list also reads back as the empty list).
//
// Main thread only. Goes to PreferenceStore::Current() on every call (no caching here).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

class SPrefs {
 public:
  static void SetString(std::string_view key, std::string_view value);
  // Stores the value as it stands, not enciphered.
  static void SetNormalString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue);
  static std::string GetString(std::string_view key);  // default ""

  static void SetInt(std::string_view key, std::int32_t value);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
  static std::int32_t GetInt(std::string_view key);  // default 0

  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue);
  static float GetFloat(std::string_view key);  // default 0

  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key, bool defaultValue);
  static bool GetBool(std::string_view key);  // default false

  // Elements joined with ",", enciphered.
  static void SetStringArray(std::string_view key, const std::vector<std::string>& value);
  static std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue);
  static std::vector<std::string> GetStringArray(std::string_view key);  // default text "0"

  // Elements joined with ";", stored plain.
  static void SetNormalStringArray(std::string_view key, const std::vector<std::string>& value);
  static std::vector<std::string> GetNormalStringArray(std::string_view key,
                                                       std::string_view defaultValue);

  // A stored empty list reads back as the default (its one empty element does not parse).
  static void SetIntArray(std::string_view key, const std::vector<std::int32_t>& value);
  static std::vector<std::int32_t> GetIntArray(std::string_view key, std::string_view defaultValue);

  static void SetListIntArray(std::string_view key,
                              const std::vector<std::vector<std::int32_t>>& value);
  static std::vector<std::vector<std::int32_t>> GetListIntArray(std::string_view key,
                                                                std::string_view defaultValue);

  static bool HasKey(std::string_view key);
  // Neither saves.
  static void DeleteKey(std::string_view key);
  static void DeleteAll();  // every key of the store, SecurePrefs' too
  static void Save();

  // While one lives, writes stay pending and the outermost commits them all at its end: one
  // durable commit for a run of values set together (the ball states) instead of one each.
  class WriteBatch {
   public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
  };

  // The value transform: text -> Base64 of DES-CBC over its UTF-16LE bytes, and back
  // (nullopt when the text is not Base64 or its padding is wrong after deciphering).
  static std::string encrypt(std::string_view text);
  static std::optional<std::string> decrypt(std::string_view base64);
};

}  // namespace zz
