// SecurePrefs: the few values of the platform services (notification flags, the advertising
// consent, the trusted-time offset and timestamps). Key name and value are each enciphered with
// AES-256-ECB, PKCS#7, over their UTF-8 bytes, in Base64; ECB under a fixed key is deterministic,
// so a key name always maps to the same store key. Writes are not saved: they become durable at
// the next save of the store (any SPrefs write, or Save()).
//
//   SecurePrefs::SetBool("kntf", true);
//   SecurePrefs::Save();
//   bool asked = SecurePrefs::HasKey("kntf") && SecurePrefs::GetBool("kntf");
//
// Reads: a missing key gives 0, false, "" or 0.0f; so does a stored value that does not decipher
// or parse (as SPrefs reads do), and nothing is logged. Floats are written like SPrefs' floats,
// with "." whatever the locale.
//
// Main thread only. Goes to PreferenceStore::Current() on every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zz {

class SecurePrefs {
 public:
  static void SetInt(std::string_view Key, std::int32_t Value);
  static std::int32_t GetInt(std::string_view Key);

  static void SetBool(std::string_view Key, bool Value);
  static bool GetBool(std::string_view Key);

  static void SetString(std::string_view Key, std::string_view Value);
  static std::string GetString(std::string_view Key);

  static void SetFloat(std::string_view Key, float Value);
  static float GetFloat(std::string_view Key);

  static bool HasKey(std::string_view Key);
  static void DeleteKey(std::string_view Key);
  static void DeleteAll();  // the whole store, SPrefs' keys too
  static void Save();

  // The transform of both key names and values: text -> Base64 of AES-256-ECB over its UTF-8
  // bytes, and back (nullopt when the text is not Base64 or does not decipher).
  static std::string Encrypt(std::string_view text);
  static std::optional<std::string> Decrypt(std::string_view base64);
};

}  // namespace zz
