// A store file the game cannot use is moved aside, whole, and a fresh store starts; one log line
// says so. The game never crashes on its store and the old bytes are never destroyed.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <random>

#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/store_test_support.h"

namespace zz {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;
using Outcome = PreferenceStore::OpenOutcome;

// Puts unusable files where the store belongs, opens it, and checks that the old bytes are kept
// under another name while an empty store that can save takes over. MakeStore closes the real
// store it builds, so a test can change the file with nothing holding it open.
// ExpectFreshWorkingStore then proves the new store by saving and reopening. A LogCapture counts
// only lines logged while it lives, so it is created just before the Open under test. The last two
// tests cover a path where no file can be made and a healthy store that must stay put.
class StoreRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override {
    PreferenceStore::Close();
    Engine::Get().Reset();
  }
  std::string StorePath() const { return dir / "prefs.sqlite3"; }

  // A real store of `count` saved entries, closed.
  void MakeStore(int count) {
    PreferenceStore::Open(dir.path());
    for (int i = 0; i < count; ++i) {
      // With 200 entries the values alone take 40,000 bytes, so halving the file or zeroing it
      // from byte 4096 destroys stored data and not just spare room.
      PreferenceStore::Current().SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // ASSERT_TRUE returns from the function it stands in, which is why this helper has to return
    // void.
    ASSERT_TRUE(PreferenceStore::Current().Save());
    PreferenceStore::Close();
  }

  // The fresh store after recovery works and lasts.
  void ExpectFreshWorkingStore() {
    PreferenceStore& store = PreferenceStore::Current();
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.Entries().empty());
    store.SetString("after", "recovery");
    ASSERT_TRUE(store.Save());
    PreferenceStore::Close();
    // Opened, not Recovered: the replacement must be a valid store that the next run accepts
    // without moving it aside again.
    EXPECT_EQ(PreferenceStore::Open(dir.path()).outcome, Outcome::Opened);
    EXPECT_EQ(PreferenceStore::Current().GetString("after"), "recovery");
  }

  ScratchDir dir;
};

TEST_F(StoreRecoveryTest, Tutorial_RandomBytesAreMovedAsideAndAFreshStoreStarts) {
  // The fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string garbage(8192, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  WriteFile(StorePath(), garbage);

  LogCapture log;
  PreferenceStore::OpenResult r = PreferenceStore::Open(dir.path());
  EXPECT_EQ(r.outcome, Outcome::Recovered);
  // rfind with position 0 can match only at the start, so this asks whether the new name begins
  // with the store's own path followed by ".corrupt-".
  EXPECT_EQ(r.movedAside.rfind(StorePath() + ".corrupt-", 0), 0u) << r.movedAside;
  EXPECT_EQ(ReadFile(r.movedAside), garbage);  // kept whole
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(r.movedAside), std::string::npos) << log.lines[0];
  ExpectFreshWorkingStore();
}

TEST_F(StoreRecoveryTest, UnusableFilesOfEveryKindAreRecovered) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& path);
  };
  // The cases range from files that are no database at all to one that SQLite itself reads without
  // complaint. The SQLite header is 100 bytes long, so cutting the file to 50 leaves not even that
  // whole.
  const Case cases[] = {
      {"plain text", [](const std::string& p) { WriteFile(p, "kgcc=120\nkglc=7\n"); }},
      {"truncated to half",
       [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"truncated inside the header", [](const std::string& p) { fs::resize_file(p, 50); }},
      {"zeroed pages after the header",
       [](const std::string& p) {
         std::string bytes = ReadFile(p);
         // The first 4096 bytes stay, header included, so the file still starts like a good
         // database and the damage has to be found further in.
         std::fill(bytes.begin() + 4096, bytes.end(), '\0');
         WriteFile(p, bytes);
       }},
      {"a table of another shape",
       [](const std::string& p) {
         fs::remove(p);
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         // This is a sound database with the wrong columns in prefs, so SQLite reports no
         // corruption and the table's shape must give it away.
         sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, number INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"a folder in its place",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from an empty folder, so files moved aside by the case before cannot affect
    // this one.
    fs::remove_all(dir.path());
    fs::create_directory(dir.path());
    MakeStore(200);
    c.damage(StorePath());

    LogCapture log;
    PreferenceStore::OpenResult r = PreferenceStore::Open(dir.path());
    EXPECT_EQ(r.outcome, Outcome::Recovered) << r.error;
    EXPECT_TRUE(fs::exists(r.movedAside));
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(log.lines.size(), 1u);
    ExpectFreshWorkingStore();
    // ExpectFreshWorkingStore leaves the store open; it is closed here before the next case
    // removes the folder.
    PreferenceStore::Close();
  }
}

TEST_F(StoreRecoveryTest, ASecondRecoveryInTheSameSecondKeepsTheFirst) {
  WriteFile(StorePath(), "first broken store");
  const std::string first = PreferenceStore::Open(dir.path()).movedAside;
  // Closes the fresh store that the first recovery made, so that its file can be overwritten with
  // the second broken text.
  PreferenceStore::Close();
  WriteFile(StorePath(), "second broken store");
  const std::string second = PreferenceStore::Open(dir.path()).movedAside;
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadFile(first), "first broken store");
  EXPECT_EQ(ReadFile(second), "second broken store");
}

// The state a crash leaves (the last save still in the write-ahead log), with the main file then
// damaged: the old log must go aside with it, or the fresh store would take the old pages in.
TEST_F(StoreRecoveryTest, AStaleWriteAheadLogGoesAsideWithItsFile) {
  MakeStore(200);
  PreferenceStore::Open(dir.path());
  PreferenceStore::Current().SetString("key0", "changed");
  ASSERT_TRUE(PreferenceStore::Current().Save());
  ScratchDir crashed;
  // Copied while the store is open, because closing it would normally fold the log into the main
  // file and delete it. The copies are what a killed process leaves behind.
  fs::copy_file(StorePath(), crashed / "prefs.sqlite3");
  fs::copy_file(StorePath() + "-wal", crashed / "prefs.sqlite3-wal");
  PreferenceStore::Close();
  // Without a log that holds something, the rest of the test would prove nothing.
  ASSERT_GT(fs::file_size(crashed / "prefs.sqlite3-wal"), 0u);
  fs::resize_file(crashed / "prefs.sqlite3", fs::file_size(crashed / "prefs.sqlite3") / 2);

  PreferenceStore::OpenResult r = PreferenceStore::Open(crashed.path());
  EXPECT_EQ(r.outcome, Outcome::Recovered);
  EXPECT_TRUE(fs::exists(r.movedAside + "-wal"));
  EXPECT_TRUE(PreferenceStore::Current().Entries().empty());
  PreferenceStore::Current().SetString("new", "1");
  ASSERT_TRUE(PreferenceStore::Current().Save());
  PreferenceStore::Close();
  // Reopening reads the file afresh: any old key beside "new" would mean that pages of the old log
  // had got into the new store.
  PreferenceStore::Open(crashed.path());
  EXPECT_EQ(PreferenceStore::Current().Entries(),
            (std::vector<std::pair<std::string, std::string>>{{"new", "1"}}));
}

TEST_F(StoreRecoveryTest, WhenNoFileCanBeMadeTheStoreLivesInMemory) {
  // The data folder's path is taken by a file, so neither the folder nor the store can exist.
  WriteFile(dir / "blocked", "a file, not a folder");
  LogCapture log;
  PreferenceStore::OpenResult r = PreferenceStore::Open(dir / "blocked");
  EXPECT_EQ(r.outcome, Outcome::MemoryOnly);
  EXPECT_EQ(log.lines.size(), 1u);
  PreferenceStore& store = PreferenceStore::Current();
  EXPECT_FALSE(store.persistent());
  store.SetString("k", "v");
  EXPECT_EQ(store.GetString("k"), "v");
  EXPECT_FALSE(store.Save());
  // The file in the way is not a store, so it must be neither moved nor overwritten.
  EXPECT_EQ(ReadFile(dir / "blocked"), "a file, not a folder");
}

TEST_F(StoreRecoveryTest, AHealthyStoreIsNeverMovedAside) {
  MakeStore(50);
  // Repeats the open because each run must also accept what the one before left on closing.
  for (int run = 0; run < 3; ++run) {
    LogCapture log;
    EXPECT_EQ(PreferenceStore::Open(dir.path()).outcome, Outcome::Opened);
    EXPECT_EQ(PreferenceStore::Current().Entries().size(), 50u);
    EXPECT_TRUE(log.lines.empty());
    PreferenceStore::Close();
  }
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
  }
}

}  // namespace
}  // namespace zz
