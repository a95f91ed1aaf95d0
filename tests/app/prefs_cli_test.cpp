// `zigzag prefs`: the stored progress from the command line, end to end on a scratch data folder.
// What the binary writes is read back here through SPrefs and SecurePrefs, the game's own path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_binary.h"
#include "engine/core/engine.h"
#include "engine/storage/dir_lock.h"
#include "engine/storage/preference_store.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"

namespace zz::testing {
namespace {

// Each test gets its own folder, which is all that the test process and the commands it starts
// share. Engine and PreferenceStore are global to the test process, so they are put back around
// every test.
class PrefsCliTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  // Runs before the members are destroyed, so the store is closed by the time dir deletes its
  // folder, even if a test body stopped early.
  void TearDown() override {
    PreferenceStore::Close();
    Engine::Get().Reset();
  }
  // Prefs({"get", "kgcc"}) runs `zigzag --data-dir <dir> prefs get kgcc`; args is taken by value
  // because the leading words are inserted into it.
  RunResult Prefs(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir.path(), "prefs"});
    return RunZigzag(args);
  }
  // Looks at the folder as the game would; closed again before the next command runs.
  template <class Body>
  void InStore(Body body) {
    PreferenceStore::Open(dir.path());
    body();
    PreferenceStore::Close();
  }
  TempDir dir;
};

TEST_F(PrefsCliTest, Tutorial_SetGetAndDump) {
  EXPECT_EQ(Prefs({"set-int", "kgcc", "120"}).exitCode, 0);
  RunResult get = Prefs({"get", "kgcc"});
  EXPECT_EQ(get.exitCode, 0);
  EXPECT_EQ(get.out, "120\n");

  RunResult dump = Prefs({"dump"});
  EXPECT_EQ(dump.exitCode, 0);
  InStore([&] {
    // Read from the store directly, this is the text as it is kept; SPrefs::GetInt below gives the
    // deciphered number.
    const std::string stored = PreferenceStore::Current().GetString("kgcc");
    // Five fields split by tabs: kind, key, readable value, stored text, meaning.
    EXPECT_EQ(dump.out, "des\tkgcc\t120\t" + stored + "\tcoins\n");
    EXPECT_EQ(SPrefs::GetInt("kgcc"), 120);
  });
}

TEST_F(PrefsCliTest, EverySetCommandWritesWhatTheGameReads) {
  struct Case {
    const char* command;
    const char* value;
    const char* shown;  // what `get` prints: the stored value text
  };
  const Case cases[] = {
      {"set-int", "-5", "-5"},          {"set-int", " +42 ", "42"},
      {"set-float", "0.1", "0.1"},      {"set-float", "2.50", "2.5"},
      {"set-float", "-1e10", "-1E+10"}, {"set-bool", "TRUE", "True"},
      {"set-bool", "false", "False"},   {"set-string", "Zürich ✓ 日本", "Zürich ✓ 日本"},
      {"set-string", "", ""},
  };
  for (bool secure : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.command) + " " + c.value + (secure ? " --secure" : ""));
      // Both passes write to the same folder. A separate name for the secure pass means the HasKey
      // check below can't trip over a key left by the plain pass.
      const std::string key = secure ? "secureKey" : "key";
      std::vector<std::string> set = {c.command, key, c.value};
      std::vector<std::string> get = {"get", key};
      if (secure) {
        set.push_back("--secure");
        get.insert(get.begin(), "--secure");  // before or after the subcommand
      }
      RunResult r = Prefs(set);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out, "");
      RunResult shown = Prefs(get);
      EXPECT_EQ(shown.exitCode, 0) << shown.err;
      EXPECT_EQ(shown.out, std::string(c.shown) + "\n");
      // The comparison is with shown, not value, because the command stores a normalised text: "
      // +42 " is kept as "42" and "2.50" as "2.5".
      InStore([&] {
        if (secure) {
          EXPECT_EQ(SecurePrefs::GetString(key), c.shown);
          EXPECT_FALSE(SPrefs::HasKey(key));
        } else {
          EXPECT_EQ(SPrefs::GetString(key), c.shown);
        }
      });
    }
  }
  // The lowest int must be accepted. The same name then takes a secure value, and both must
  // survive side by side.
  Prefs({"set-int", "i", "-2147483648"});
  Prefs({"set-int", "i", "77", "--secure"});
  InStore([] {
    // Written as a subtraction because 2147483648 doesn't fit an int, so its negation would have a
    // wider type.
    EXPECT_EQ(SPrefs::GetInt("i"), -2147483647 - 1);
    EXPECT_EQ(SecurePrefs::GetInt("i"), 77);
  });
}

TEST_F(PrefsCliTest, BadInputExitsWithTwoAndChangesNothing) {
  ASSERT_EQ(Prefs({"set-int", "kgcc", "120"}).exitCode, 0);
  // 2147483648 is one past the largest int, and 1e99 is far beyond the float limit of about
  // 3.4e38. The later rows have missing, unknown or extra words, and {} is a bare `prefs`.
  const std::vector<std::vector<std::string>> mistakes = {
      {"set-int", "kgcc", "abc"},      {"set-int", "kgcc", "2147483648"},
      {"set-int", "kgcc", "1.5"},      {"set-float", "kgcc", "1,5"},
      {"set-float", "kgcc", "1e99"},   {"set-bool", "kgcc", "yes"},
      {"set-bool", "kgcc", "1"},       {"set-int", "kgcc"},
      {"get"},                         {"set-string"},
      {"frobnicate"},                  {},
      {"get", "kgcc", "extra"},        {"dump", "--bogus"},
  };
  for (const auto& args : mistakes) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    RunResult r = Prefs(args);
    EXPECT_EQ(r.exitCode, 2) << line;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(r.err.rfind("zigzag: ", 0), 0u) << line << "\n" << r.err;
    EXPECT_EQ(r.out, "") << line;
  }
  // Several of the mistakes were set commands on this key, so the old value shows that none of
  // them wrote.
  EXPECT_EQ(Prefs({"get", "kgcc"}).out, "120\n");
}

// A well-formed command for an absent key gives 1, which lets scripts tell it from the 2 of a
// mistyped command.
TEST_F(PrefsCliTest, MissingKeysExitWithOne) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"get", "nope"}, {"delete", "nope"}, {"get", "nope", "--secure"}, {"delete", "nope", "--secure"}}) {
    RunResult r = Prefs(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_NE(r.err.find("no "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"nope\""), std::string::npos) << r.err;
  }
}

TEST_F(PrefsCliTest, DeleteAndResetLast) {
  Prefs({"set-int", "a", "1"});
  Prefs({"set-int", "b", "2"});
  Prefs({"set-bool", "kntf", "true", "--secure"});
  EXPECT_EQ(Prefs({"delete", "a"}).exitCode, 0);
  EXPECT_EQ(Prefs({"delete", "kntf", "--secure"}).exitCode, 0);
  InStore([] {
    EXPECT_FALSE(SPrefs::HasKey("a"));
    EXPECT_TRUE(SPrefs::HasKey("b"));
    EXPECT_FALSE(SecurePrefs::HasKey("kntf"));
  });
  // Written again after its deletion, so that reset has a secure entry to clear as well as the
  // plain "b".
  Prefs({"set-bool", "kntf", "true", "--secure"});
  EXPECT_EQ(Prefs({"reset"}).exitCode, 0);
  // Entries() looks at the store itself, below SPrefs and SecurePrefs, so a leftover of either
  // kind would show.
  InStore([] { EXPECT_TRUE(PreferenceStore::Current().Entries().empty()); });
  EXPECT_EQ(Prefs({"dump"}).out, "");
}

TEST_F(PrefsCliTest, DumpSaysWhatEveryKeyOfAPlayedGameMeans) {
  // A played and won attempt writes the progress of a real game, secure keys among them.
  ASSERT_EQ(RunZigzag({"--data-dir", dir.path(), "sim", "--level", "1"}).exitCode, 0);
  // Adds a ball with a negative state and a secure flag, so their meanings are checked whatever
  // the attempt stored.
  InStore([] {
    SPrefs::SetInt("kngab_12", -2);
    SecurePrefs::SetBool("kntf", true);
    SecurePrefs::Save();
  });
  RunResult dump = Prefs({"dump"});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  std::istringstream lines(dump.out);
  std::string line;
  int seen = 0;
  for (; std::getline(lines, line); ++seen) {
    const size_t lastTab = line.rfind('\t');
    ASSERT_NE(lastTab, std::string::npos) << line;
    // Four tabs make five fields. The meaning follows the last tab, so an empty remainder is a key
    // the dump can't explain.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
    EXPECT_FALSE(line.substr(lastTab + 1).empty()) << "no meaning for: " << line;
  }
  EXPECT_GE(seen, 6);
  EXPECT_NE(dump.out.find("\tkglc\t"), std::string::npos);
  // The tab and newline around the text make it the whole last field, not part of a longer one.
  EXPECT_NE(dump.out.find("\tlevel (0-based)\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("\tball state (1+ owned, 0 locked, -n videos watched)\n"), std::string::npos);
}

// A secure value whose stored text happens to decipher under DES too (its last byte reads as
// padding) is still shown as the secure value it is.
TEST_F(PrefsCliTest, DumpTellsASecureValueByItsKeyEvenWhenItAlsoDeciphersAsDes) {
  // Looks for the smallest number from 0 up whose secure text SPrefs can decipher as well, so the
  // ambiguous case is built rather than hard-coded.
  int value = 0;
  while (!SPrefs::decrypt(SecurePrefs::Encrypt(std::to_string(value)))) ++value;
  InStore([&] {
    SecurePrefs::SetInt("qk.tm.kdt", value);
    SecurePrefs::Save();
  });
  RunResult dump = Prefs({"dump"});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  // The entry is the only one in the folder, so the dump has to begin with it, marked aes and not
  // des.
  EXPECT_EQ(dump.out.rfind("aes\tqk.tm.kdt\t" + std::to_string(value) + "\t", 0), 0u) << dump.out;
}

TEST_F(PrefsCliTest, DumpShowsEveryKindOnOneLineEach) {
  InStore([] {
    // A raw newline or tab here would break the line and field layout, and the backslash must be
    // doubled so that escapes stay unambiguous.
    SPrefs::SetString("line", "two\nlines\tand\\tab");
    SPrefs::SetNormalStringArray("plain", {"a", "b"});
    SecurePrefs::SetInt("qk.tm.kdt", -3600);
    SecurePrefs::Save();
  });
  RunResult dump = Prefs({"dump"});
  EXPECT_EQ(dump.exitCode, 0);
  InStore([&] {
    PreferenceStore& store = PreferenceStore::Current();
    // The name of a secure entry is enciphered too, so its value is found under the enciphered
    // name, and the dump shows both stored texts.
    const std::string secureKey = SecurePrefs::Encrypt("qk.tm.kdt");
    // These two lines are matched as one string, which also fixes their order; the secure line is
    // looked for separately. Keys without a known meaning end in an empty field.
    const std::string expected =
        "des\tline\ttwo\\nlines\\tand\\\\tab\t" + store.GetString("line") + "\t\n" +
        "plain\tplain\ta;b\ta;b\t\n";
    const std::string secureLine = "aes\tqk.tm.kdt\t-3600\t" + secureKey + " " + store.GetString(secureKey) +
                                   "\tlatest device time seen (s since 1970)\n";
    EXPECT_NE(dump.out.find(expected), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find(secureLine), std::string::npos) << dump.out;
    // Three entries give three newlines, so the one inside "line" was escaped.
    EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 3);
  });
  RunResult plain = Prefs({"get", "plain"});
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.out, "a;b\n");
  // The note goes to stderr, leaving only the value on stdout for whoever reads it.
  EXPECT_NE(plain.err.find("does not decipher"), std::string::npos);
}

// A running game holds the data folder; every prefs command is refused while it does.
TEST_F(PrefsCliTest, ARunningGameBlocksEveryCommand) {
  Prefs({"set-int", "kgcc", "120"});
  // The test process itself plays the game and holds the lock, which is why the message must name
  // getpid().
  DirLock game = DirLock::TryAcquire(dir.path());
  ASSERT_TRUE(game.held());
  const std::vector<std::vector<std::string>> commands = {
      {"dump"}, {"get", "kgcc"}, {"set-int", "kgcc", "1"}, {"delete", "kgcc"}, {"reset"}};
  for (const auto& args : commands) {
    RunResult r = Prefs(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_NE(r.err.find("in use by another copy of zigzag (process " + std::to_string(getpid()) + ")"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Without the release the last get would be refused as well. Its 120 shows that the blocked set,
  // delete and reset changed nothing.
  game.Release();
  EXPECT_EQ(Prefs({"get", "kgcc"}).out, "120\n");
}

TEST_F(PrefsCliTest, ABrokenStoreIsMovedAsideAndTheCommandGoesOn) {
  // The temporary stream is destroyed at the end of the statement, so the text is on file before
  // the command starts.
  std::ofstream(dir.path() + "/prefs.sqlite3") << "this is no database";
  RunResult r = Prefs({"set-int", "kgcc", "3"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("moved it to"), std::string::npos) << r.err;
  EXPECT_EQ(Prefs({"get", "kgcc"}).out, "3\n");
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // Adds 1 for a name that begins with the prefix. The new prefs.sqlite3 doesn't contain it and
    // adds 0, so the total is the number of files moved aside.
    aside += e.path().filename().string().find("prefs.sqlite3.corrupt-") == 0;
  }
  EXPECT_EQ(aside, 1);
}

}  // namespace
}  // namespace zz::testing
