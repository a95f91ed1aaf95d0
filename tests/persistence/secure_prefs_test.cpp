// SecurePrefs: key names and values both enciphered (AES-256-ECB); writes wait for a save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"

namespace zz {
namespace {

class SecurePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    char pattern[] = "/tmp/zz_secure_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    PreferenceStore::Open(dir_);
  }
  void TearDown() override {
    PreferenceStore::Close();
    std::filesystem::remove_all(dir_);
    Engine::Get().Reset();
  }
  void Restart() {
    PreferenceStore::Close();
    PreferenceStore::Open(dir_);
  }
  std::string dir_;
};

TEST_F(SecurePrefsTest, Tutorial_AFlagWrittenSavedAndReadNextRun) {
  SecurePrefs::SetBool("kntf", true);
  SecurePrefs::Save();
  Restart();
  EXPECT_TRUE(SecurePrefs::HasKey("kntf") && SecurePrefs::GetBool("kntf"));

  // Neither the name nor the value is in the store as plain text.
  const auto entries = PreferenceStore::Current().Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, SecurePrefs::Encrypt("kntf"));
  EXPECT_EQ(SecurePrefs::Decrypt(entries[0].first), "kntf");
  EXPECT_EQ(SecurePrefs::Decrypt(entries[0].second), "True");
}

TEST_F(SecurePrefsTest, RoundTripsAndMissingKeys) {
  SecurePrefs::SetInt("qk.tm.kdt", -3600);
  SecurePrefs::SetInt("max", 2147483647);
  SecurePrefs::SetBool("off", false);
  SecurePrefs::SetString("name", "Zürich ✓");
  SecurePrefs::SetFloat("ratio", 0.1f);
  SecurePrefs::Save();
  Restart();
  EXPECT_EQ(SecurePrefs::GetInt("qk.tm.kdt"), -3600);
  EXPECT_EQ(SecurePrefs::GetInt("max"), 2147483647);
  EXPECT_TRUE(SecurePrefs::HasKey("off"));
  EXPECT_FALSE(SecurePrefs::GetBool("off"));
  EXPECT_EQ(SecurePrefs::GetString("name"), "Zürich ✓");
  EXPECT_EQ(SecurePrefs::GetFloat("ratio"), 0.1f);

  EXPECT_FALSE(SecurePrefs::HasKey("missing"));
  EXPECT_EQ(SecurePrefs::GetInt("missing"), 0);
  EXPECT_FALSE(SecurePrefs::GetBool("missing"));
  EXPECT_EQ(SecurePrefs::GetString("missing"), "");
  EXPECT_EQ(SecurePrefs::GetFloat("missing"), 0.0f);
}

TEST_F(SecurePrefsTest, WritesLastOnlyOnceSavedByEitherWrapper) {
  SecurePrefs::SetBool("ConsentSet", true);
  Restart();
  EXPECT_FALSE(SecurePrefs::HasKey("ConsentSet"));  // never saved

  SecurePrefs::SetBool("ConsentSet", true);
  SPrefs::SetInt("kgcc", 1);  // an SPrefs write saves the whole store
  Restart();
  EXPECT_TRUE(SecurePrefs::GetBool("ConsentSet"));

  SecurePrefs::DeleteKey("ConsentSet");
  EXPECT_FALSE(SecurePrefs::HasKey("ConsentSet"));
  SecurePrefs::Save();
  Restart();
  EXPECT_FALSE(SecurePrefs::HasKey("ConsentSet"));
}

TEST_F(SecurePrefsTest, TheTwoWrappersDoNotSeeEachOthersKeys) {
  SecurePrefs::SetInt("shared", 1);
  EXPECT_FALSE(SPrefs::HasKey("shared"));
  SPrefs::SetInt("other", 2);
  EXPECT_FALSE(SecurePrefs::HasKey("other"));
  EXPECT_EQ(SecurePrefs::GetInt("other"), 0);
}

TEST_F(SecurePrefsTest, DeleteAllThroughEitherRemovesBoth) {
  for (void (*deleteAll)() : {&SecurePrefs::DeleteAll, &SPrefs::DeleteAll}) {
    SecurePrefs::SetBool("kntf", true);
    SPrefs::SetInt("kgcc", 5);
    deleteAll();
    EXPECT_FALSE(SecurePrefs::HasKey("kntf"));
    EXPECT_FALSE(SPrefs::HasKey("kgcc"));
    EXPECT_TRUE(PreferenceStore::Current().Entries().empty());
  }
}

// A value that fails to decipher or parse reads as the default, as through SPrefs.
TEST_F(SecurePrefsTest, UnreadableValuesGiveTheDefault) {
  const std::string key = SecurePrefs::Encrypt("k");
  const std::string storedTexts[] = {
      "",                               // present but empty: reads like a missing key
      "True",                           // plain text
      "AAAAAAAAAAAAAAAAAAAAAA==",       // one block of noise: bad padding
      SPrefs::encrypt("1"),             // the other wrapper's cipher (DES blocks are 8 bytes)
      SecurePrefs::Encrypt("maybe"),
      SecurePrefs::Encrypt("1e99"),  // no int, beyond float range
  };
  for (const std::string& text : storedTexts) {
    SCOPED_TRACE(text);
    PreferenceStore::Current().SetString(key, text);
    EXPECT_EQ(SecurePrefs::GetInt("k"), 0);
    EXPECT_FALSE(SecurePrefs::GetBool("k"));
    EXPECT_EQ(SecurePrefs::GetFloat("k"), 0.0f);
    EXPECT_EQ(PreferenceStore::Current().GetString(key), text);
  }
  PreferenceStore::Current().SetString(key, "True");
  EXPECT_EQ(SecurePrefs::GetString("k"), "");
}

// Openssl, with the build's default AES key text (see cmake/BuildSettings.cmake):
//   printf '%s' "$text" | openssl enc -aes-256-ecb -base64 -A
//       -K $(printf '%s' Q63VulfB8MKwN5ic1q80PSy2C42WjLLz | xxd -p -c 64)
TEST_F(SecurePrefsTest, StoredTextsMatchOpensslUnderTheDefaultKey) {
  if (std::string_view(build::kAesKey) != "Q63VulfB8MKwN5ic1q80PSy2C42WjLLz") {
    GTEST_SKIP() << "built with another AES key";
  }
  const std::pair<const char*, const char*> vectors[] = {
      {"kntf", "1NQW1uHCHmTUftIg8+rgkA=="},      {"True", "1Jog891PjDycfNZ92zUwqw=="},
      {"qk.tm.kdt", "6zxeczHvDlPb/rmzyfHcaA=="}, {"-3600", "WQ0d2ZcsKLMMcDIsnqU+cw=="},
      {"ConsentSet", "cNZU+4iNTCFkMuICJ9r8zw=="}, {"", "NvHRQ6kJ/zhvQch4OEzBhw=="},
  };
  for (auto [text, stored] : vectors) {
    EXPECT_EQ(SecurePrefs::Encrypt(text), stored) << text;
    EXPECT_EQ(SecurePrefs::Decrypt(stored), text);
  }
  SecurePrefs::SetInt("qk.tm.kdt", -3600);
  EXPECT_EQ(PreferenceStore::Current().GetString("6zxeczHvDlPb/rmzyfHcaA=="), "WQ0d2ZcsKLMMcDIsnqU+cw==");
}

}  // namespace
}  // namespace zz
