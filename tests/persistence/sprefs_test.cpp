// SPrefs: typed progress values, enciphered in the store under their plain key names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/crypto/base64.h"
#include "engine/storage/preference_store.h"
#include "persistence/prefs_text.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"

namespace zz {
namespace {

using IntLists = std::vector<std::vector<std::int32_t>>;
using Strings = std::vector<std::string>;

// Checks that typed values survive being turned into text, enciphered and written to the
// preference store, and that a value which cannot be read back gives the caller's default. Each
// test opens the store on its own temporary directory, and Restart closes and reopens it to tell
// saved writes from pending ones. Stored and Store reach past SPrefs to the raw text, so tests can
// inspect the cipher text or plant damaged values. SPrefs writes save at once unless a WriteBatch
// is open, while deletes wait for a save.
class SPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    // mkdtemp replaces the X's in place, so this must be a writable array, and dir_ is copied from
    // it only afterwards.
    char pattern[] = "/tmp/zz_sprefs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    PreferenceStore::Open(dir_);
  }
  void TearDown() override {
    // Closed first, so that the store is no longer open on the directory being removed.
    PreferenceStore::Close();
    std::filesystem::remove_all(dir_);
    Engine::Get().Reset();
  }
  // What the next run of the game finds: unsaved writes are gone.
  void Restart() {
    PreferenceStore::Close();
    PreferenceStore::Open(dir_);
  }
  static std::string Stored(std::string_view key) { return PreferenceStore::Current().GetString(key); }
  static void Store(std::string_view key, std::string_view text) {
    PreferenceStore::Current().SetString(key, text);
  }

  std::string dir_;
};

TEST_F(SPrefsTest, Tutorial_WriteAndReadProgress) {
  SPrefs::SetInt("kgcc", 120);  // saved at once
  Restart();
  EXPECT_EQ(SPrefs::GetInt("kgcc"), 120);
  EXPECT_EQ(SPrefs::GetInt("missing"), 0);
  EXPECT_EQ(SPrefs::GetInt("missing", 5), 5);

  // The key stays plain; the value is enciphered text.
  EXPECT_TRUE(PreferenceStore::Current().HasKey("kgcc"));
  EXPECT_NE(Stored("kgcc"), "120");
  EXPECT_EQ(SPrefs::decrypt(Stored("kgcc")), "120");
}

TEST_F(SPrefsTest, AWriteBatchCommitsItsValuesTogetherAtItsEnd) {
  {
    // Batches nest, and only the end of the outermost one commits. They need names: an unnamed
    // temporary would be destroyed at the end of its own statement and would group nothing.
    const SPrefs::WriteBatch outer;
    SPrefs::SetInt("kngab_0", 1);
    {
      const SPrefs::WriteBatch inner;
      SPrefs::SetInt("kngab_1", 0);
    }
    SPrefs::SetString("kgname", "ball");
    // By now the inner batch has ended, so this fails if closing any batch commits.
    EXPECT_TRUE(PreferenceStore::Current().HasPendingWrites()) << "committed before the outer batch ended";
  }
  EXPECT_FALSE(PreferenceStore::Current().HasPendingWrites());
  Restart();
  EXPECT_EQ(SPrefs::GetInt("kngab_0"), 1);
  EXPECT_TRUE(SPrefs::HasKey("kngab_1"));
  EXPECT_EQ(SPrefs::GetString("kgname"), "ball");
  SPrefs::SetInt("kgcc", 7);  // after the batch: saved at once again
  EXPECT_FALSE(PreferenceStore::Current().HasPendingWrites());
}

TEST_F(SPrefsTest, EveryKindRoundTripsThroughARestart) {
  // The smallest int is written as a subtraction because 2147483648 by itself does not fit an int.
  const std::int32_t ints[] = {0, 1, -1, -7, 2147483647, -2147483647 - 1};
  const float floats[] = {0.0f, -0.0f, 0.1f, -250.5f, 1.0f / 3.0f, 1e10f, 1.5e-5f, 123456789.0f,
                          std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity()};
  // The length 6 is passed for the text with a nul inside; without it the string would end after
  // "nul".
  const std::string strings[] = {"", "plain", "Zürich ✓ 日本 😀", "a,b;c|d", std::string("nul\0in", 6),
                                 std::string(3000, 'x')};
  const Strings arrays[] = {{"a"}, {"a", "b", "c"}, {"", "x", ""}, {"ü", "日本"}};
  const std::vector<std::int32_t> intArrays[] = {{5}, {1, -2, 3}, {2147483647, -2147483647 - 1}};
  // {{}} is left out, because it does not round-trip: it is written as the same empty text as {}.
  // Two empty lists do survive, as the separator between them is stored.
  const IntLists lists[] = {{}, {{1, 2}, {}, {3}}, {{}, {}}, {{-1}}, {{1, 2, 3}, {4}}};

  for (std::size_t i = 0; i < std::size(ints); ++i) SPrefs::SetInt("i" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < std::size(floats); ++i) SPrefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (std::size_t i = 0; i < std::size(strings); ++i) SPrefs::SetString("s" + std::to_string(i), strings[i]);
  for (std::size_t i = 0; i < std::size(arrays); ++i) {
    SPrefs::SetStringArray("a" + std::to_string(i), arrays[i]);
    SPrefs::SetNormalStringArray("n" + std::to_string(i), arrays[i]);
  }
  for (std::size_t i = 0; i < std::size(intArrays); ++i) SPrefs::SetIntArray("ia" + std::to_string(i), intArrays[i]);
  for (std::size_t i = 0; i < std::size(lists); ++i) SPrefs::SetListIntArray("l" + std::to_string(i), lists[i]);
  SPrefs::SetBool("yes", true);
  SPrefs::SetBool("no", false);
  Restart();

  // The defaults in these reads (99, "?", "9") are not among the stored values, so a read that
  // fell back to its default cannot pass.
  for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(SPrefs::GetInt("i" + std::to_string(i), 99), ints[i]);
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    const float read = SPrefs::GetFloat("f" + std::to_string(i), 99.0f);
    // Compares bits, since == treats -0.0 and 0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&read, &floats[i], sizeof read), 0) << floats[i] << " read as " << read;
  }
  for (std::size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(SPrefs::GetString("s" + std::to_string(i), "?"), strings[i]);
  for (std::size_t i = 0; i < std::size(arrays); ++i) {
    EXPECT_EQ(SPrefs::GetStringArray("a" + std::to_string(i), "?"), arrays[i]);
    EXPECT_EQ(SPrefs::GetNormalStringArray("n" + std::to_string(i), "?"), arrays[i]);
  }
  for (std::size_t i = 0; i < std::size(intArrays); ++i) EXPECT_EQ(SPrefs::GetIntArray("ia" + std::to_string(i), "9"), intArrays[i]);
  for (std::size_t i = 0; i < std::size(lists); ++i) EXPECT_EQ(SPrefs::GetListIntArray("l" + std::to_string(i), "9"), lists[i]);
  // Each default is the opposite of what was stored, for the same reason.
  EXPECT_TRUE(SPrefs::GetBool("yes", false));
  EXPECT_FALSE(SPrefs::GetBool("no", true));
  // NaN is unequal to itself, so it gets isnan in place of a comparison. The comma operator makes
  // the write happen before the read.
  EXPECT_TRUE(std::isnan((SPrefs::SetFloat("nan", NAN), SPrefs::GetFloat("nan", 1.0f))));
}

// The value texts before enciphering.
TEST_F(SPrefsTest, ValueTextsOfEachKind) {
  SPrefs::SetInt("int", -42);
  SPrefs::SetFloat("float", 0.1f);
  SPrefs::SetBool("bool", true);
  SPrefs::SetStringArray("array", {"a", "b"});
  SPrefs::SetIntArray("ints", {1, -2, 3});
  SPrefs::SetIntArray("noInts", {});
  SPrefs::SetListIntArray("lists", {{1, 2}, {}, {3}});
  SPrefs::SetListIntArray("noLists", {});
  const std::pair<const char*, const char*> texts[] = {
      {"int", "-42"},  {"float", "0.1"},    {"bool", "True"},   {"array", "a,b"},
      {"ints", "1,-2,3"}, {"noInts", ""}, {"lists", "1,2||3"}, {"noLists", ""},
  };
  // The empty inner list leaves nothing between its two bars: {{1, 2}, {}, {3}} becomes "1,2||3".
  for (auto [key, text] : texts) EXPECT_EQ(SPrefs::decrypt(Stored(key)), text) << key;

  SPrefs::SetNormalString("plain", "as is");
  SPrefs::SetNormalStringArray("plainArray", {"a", "b"});
  // The Normal variants skip the cipher and join arrays with ';' instead of ','.
  EXPECT_EQ(Stored("plain"), "as is");
  EXPECT_EQ(Stored("plainArray"), "a;b");
}

TEST_F(SPrefsTest, FloatTextsAreShortestAndLocaleFree) {
  // Texts carry just enough digits to read back as the same float. The float nearest 123456789 is
  // 123456792, and "123456790" already identifies it. Plain digits are expected for 0.0001 and
  // 123456789, an exponent of two digits for 1.5e-5 and 1e9.
  const std::pair<float, const char*> texts[] = {
      {0.1f, "0.1"},          {-250.5f, "-250.5"},   {1.0f / 3.0f, "0.33333334"}, {0.0f, "0"},
      {-0.0f, "-0"},          {100000.0f, "100000"}, {123456789.0f, "123456790"}, {1e9f, "1E+09"},
      {1e10f, "1E+10"},       {0.0001f, "0.0001"},   {1.5e-5f, "1.5E-05"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  // Affects the whole process. Where the locale is not installed the call changes nothing and the
  // checks still hold.
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a decimal comma where the machine has the locale
  for (auto [value, text] : texts) EXPECT_EQ(prefs_text::FormatFloat(value), text);
  // Later tests need the plain locale back; the loop uses EXPECT and not ASSERT, so a mismatch
  // cannot skip this line.
  std::setlocale(LC_ALL, "C");
}

TEST_F(SPrefsTest, NumberAndBoolTextsAreReadLikeTheGameWroteThem) {
  struct Case {
    const char* text;
    std::int32_t asInt;  // -99: does not parse
    float asFloat;       // -99: does not parse
    int asBool;          // -1: does not parse
  };
  // Surrounding blanks and a leading plus are accepted. 2147483648 is one too many for an int but
  // fine as a float, and 1e40 is too large for either. Bools match in any letter case, yet "1" is
  // no bool here, unlike a text default in RSettings. "infinity" is read, "inf" is not.
  const Case cases[] = {
      {"42", 42, 42.0f, -1},          {" 42\t", 42, 42.0f, -1},   {"+5", 5, 5.0f, -1},
      {"-0", 0, -0.0f, -1},           {"2147483647", 2147483647, 2147483647.0f, -1},
      {"2147483648", -99, 2147483648.0f, -1},                     {"1.5", -99, 1.5f, -1},
      {".5", -99, 0.5f, -1},          {"5.", -99, 5.0f, -1},      {"1e3", -99, 1000.0f, -1},
      {"1,5", -99, -99, -1},          {"0x10", -99, -99, -1},     {"inf", -99, -99, -1},
      {"1e40", -99, -99, -1},         {"", -99, -99, -1},         {"-", -99, -99, -1},
      {"True", -99, -99, 1},          {" false ", -99, -99, 0},   {"TRUE", -99, -99, 1},
      {"yes", -99, -99, -1},          {"1", 1, 1.0f, -1},         {"infinity", -99, INFINITY, -1},
  };
  for (const Case& c : cases) {
    // Enciphered properly, so only the parsing of the text can fail.
    Store("k", SPrefs::encrypt(c.text));
    EXPECT_EQ(SPrefs::GetInt("k", -99), c.asInt) << '"' << c.text << '"';
    EXPECT_EQ(SPrefs::GetFloat("k", -99.0f), c.asFloat) << '"' << c.text << '"';
    // GetBool cannot report a failure, so it is asked with both defaults. " false " gives false
    // twice and yields 0; "yes" follows the default each time, false and then true, and yields -1.
    const int asBool = SPrefs::GetBool("k", false) ? 1 : (SPrefs::GetBool("k", true) ? -1 : 0);
    EXPECT_EQ(asBool, c.asBool) << '"' << c.text << '"';
  }
}

// Openssl, with the build's default keys (see cmake/BuildSettings.cmake):
//   printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE | openssl enc -des-cbc -base64 -A
//       -K 70A26E160E7A25F7 -iv 5F906D87ACD70303 -provider legacy -provider default
TEST_F(SPrefsTest, StoredTextsMatchOpensslUnderTheDefaultKeys) {
  const unsigned char defaultKey[8] = {0x70, 0xA2, 0x6E, 0x16, 0x0E, 0x7A, 0x25, 0xF7};
  const unsigned char defaultIv[8] = {0x5F, 0x90, 0x6D, 0x87, 0xAC, 0xD7, 0x03, 0x03};
  // The vectors below hold for this key and IV only, so a build with others skips them.
  if (std::memcmp(build::kDesKey, defaultKey, 8) != 0 || std::memcmp(build::kDesIv, defaultIv, 8) != 0) {
    GTEST_SKIP() << "built with other DES settings";
  }
  // Text is enciphered as UTF-16: "120" is 6 bytes and is padded to one 8-byte block, 12 Base64
  // characters. "True" is exactly 8 bytes and still gets a full block of padding, hence 24
  // characters.
  const std::pair<const char*, const char*> vectors[] = {
      {"120", "p86yFuSGFDA="},
      {"-7", "GP6p9TjBots="},
      {"True", "Ip9/vK94sOLsSB9rNgV9bw=="},
      {"0.1", "lypserCWTys="},
      {"Zürich ✓ 日本", "zDAaLX7k0xfCdplpowypUtHewIeakPnU"},
      {"1,2||3", "VrApNbiUDNXdGyLk2C08Bg=="},
      {"", "oy8TiY4awDc="},
  };
  for (auto [text, stored] : vectors) {
    EXPECT_EQ(SPrefs::encrypt(text), stored) << text;
    EXPECT_EQ(SPrefs::decrypt(stored), text);
  }
  SPrefs::SetInt("kgcc", 120);
  SPrefs::SetString("name", "Zürich ✓ 日本");
  // The setters must produce the same texts as calling encrypt directly.
  EXPECT_EQ(Stored("kgcc"), "p86yFuSGFDA=");
  EXPECT_EQ(Stored("name"), "zDAaLX7k0xfCdplpowypUtHewIeakPnU");
}

TEST_F(SPrefsTest, SameTextSameStoredStringInWholeBlocks) {
  // Covers the padding edges: "1234" fills one block and "12345678" two, while the empty text must
  // still give a block.
  const std::string texts[] = {"", "1", "1234", "12345678", "Zürich ✓ 日本 😀", std::string(37, 'q')};
  for (const std::string& text : texts) {
    const std::string first = SPrefs::encrypt(text);
    // Holds because key and IV are fixed; a random IV per write would break it.
    EXPECT_EQ(SPrefs::encrypt(text), first);
    std::optional<crypto::Bytes> bytes = crypto::Base64Decode(first);
    ASSERT_TRUE(bytes) << first;
    EXPECT_EQ(bytes->size() % 8, 0u);
    EXPECT_GE(bytes->size(), 8u);
  }
}

// Reading rules: whatever is wrong with a stored value, the caller gets its default, and the
// stored text stays as it was.
TEST_F(SPrefsTest, UnreadableValuesGiveTheDefaultAndStayStored) {
  const std::string storedTexts[] = {
      "120",                          // plain text that is not Base64
      "Zm9vYmFy!",                    // broken Base64
      "Zm9vYg==",                     // Base64, but not whole cipher blocks
      "AAAAAAAAAAA=",                 // a whole block that deciphers to bad padding
      SecurePrefs::Encrypt("120"),    // the other wrapper's cipher
      SPrefs::encrypt("not a number"),
      SPrefs::encrypt("1,,2"),        // an empty element in a list of integers
  };
  // The defaults are values these texts could not yield by accident, and none is zero or empty, so
  // a match means the default was really used.
  for (const std::string& text : storedTexts) {
    SCOPED_TRACE(text);
    Store("k", text);
    EXPECT_EQ(SPrefs::GetInt("k", 7), 7);
    EXPECT_EQ(SPrefs::GetFloat("k", 7.5f), 7.5f);
    EXPECT_TRUE(SPrefs::GetBool("k", true));
    EXPECT_EQ(SPrefs::GetIntArray("k", "4,5"), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(SPrefs::GetListIntArray("k", "4|5"), (IntLists{{4}, {5}}));
    // Reading must not repair, replace or delete the bad value.
    EXPECT_EQ(Stored("k"), text);
  }
  // Strings are tested apart from the loop: a text that deciphers is a valid string whatever it
  // says, so only one that does not decipher falls back.
  Store("k", "120");
  EXPECT_EQ(SPrefs::GetString("k", "default"), "default");
  EXPECT_EQ(SPrefs::GetString("k"), "");
  EXPECT_EQ(SPrefs::GetStringArray("k", "x,y"), (Strings{"x", "y"}));
}

TEST_F(SPrefsTest, DefaultsOfArraysAndListsAreTextsReadTheSameWay) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything and write to the
    // fixed key "k".
    void (*write)();
    std::vector<std::int32_t> intArray;  // GetIntArray(k, "4,5")
    IntLists lists;                      // GetListIntArray(k, "4|5")
  };
  // The two readers treat the stored empty text differently: as an int array it fails and gives
  // {4, 5}, as a list of lists it is a valid empty result. Two empty inner lists are stored as
  // "|", which is no integer but splits into two empty lists.
  const Case cases[] = {
      {"missing", [] {}, {4, 5}, {{4}, {5}}},
      // An empty list is stored as the empty text: one empty element, which does not parse.
      {"empty int list", [] { SPrefs::SetIntArray("k", {}); }, {4, 5}, {}},
      {"empty list of lists", [] { SPrefs::SetListIntArray("k", {}); }, {4, 5}, {}},
      // One empty inner list writes the empty text too, so it reads back as no lists at all.
      {"one empty inner list", [] { SPrefs::SetListIntArray("k", {{}}); }, {4, 5}, {}},
      {"two empty inner lists", [] { SPrefs::SetListIntArray("k", {{}, {}}); }, {4, 5}, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "missing" row writes nothing, and no row may see what the one before it left.
    SPrefs::DeleteKey("k");
    c.write();
    EXPECT_EQ(SPrefs::GetIntArray("k", "4,5"), c.intArray);
    EXPECT_EQ(SPrefs::GetListIntArray("k", "4|5"), c.lists);
  }
  // Without a default argument the text "0" is used, giving one element. An empty default text
  // gives one empty string here, but no lists at all from GetListIntArray.
  EXPECT_EQ(SPrefs::GetStringArray("missing"), (Strings{"0"}));
  EXPECT_EQ(SPrefs::GetStringArray("missing", ""), (Strings{""}));
  EXPECT_EQ(SPrefs::GetNormalStringArray("missing", "a;b"), (Strings{"a", "b"}));
  EXPECT_EQ(SPrefs::GetListIntArray("missing", ""), IntLists{});
  // A malformed default is the caller's mistake; it reads as empty instead of failing.
  EXPECT_EQ(SPrefs::GetIntArray("missing", "x"), std::vector<std::int32_t>{});
  // One bad element empties the whole result; the 1 is not kept.
  EXPECT_EQ(SPrefs::GetListIntArray("missing", "1|x"), IntLists{});
}

TEST_F(SPrefsTest, WritesAreSavedAtOnceDeletesAreNot) {
  SPrefs::SetInt("a", 1);
  SPrefs::SetString("b", "two");
  SPrefs::SetNormalString("c", "three");
  Restart();
  EXPECT_EQ(SPrefs::GetInt("a"), 1);
  EXPECT_EQ(SPrefs::GetString("b"), "two");
  EXPECT_TRUE(SPrefs::HasKey("c"));

  // No SPrefs write may come between this and the restart: it would save the whole store, the
  // delete included.
  SPrefs::DeleteKey("a");
  EXPECT_FALSE(SPrefs::HasKey("a"));
  Restart();
  EXPECT_TRUE(SPrefs::HasKey("a"));  // a delete lasts only once saved

  SPrefs::DeleteAll();
  EXPECT_FALSE(SPrefs::HasKey("b"));
  // DeleteAll is as pending as a single delete, so without this save the old entries would return
  // after the restart.
  SPrefs::Save();
  Restart();
  EXPECT_TRUE(PreferenceStore::Current().Entries().empty());
}

TEST_F(SPrefsTest, StringArrayElementsHoldingTheSeparatorComeBackSplit) {
  // Separators are not escaped: the array is stored as "a,b,c" and comes back with three elements.
  // Elements that may hold the separator of their variant, ',' or ';', do not survive this format.
  SPrefs::SetStringArray("k", {"a,b", "c"});
  EXPECT_EQ(SPrefs::GetStringArray("k"), (Strings{"a", "b", "c"}));
  SPrefs::SetNormalStringArray("n", {"a;b", "c"});
  EXPECT_EQ(SPrefs::GetNormalStringArray("n", ""), (Strings{"a", "b", "c"}));
}

}  // namespace
}  // namespace zz
