// A store file in trouble that is not damaged (a full disk, a read-only disk, file or folder)
// stays where it is, is read when it can be, and nothing claims to have saved into it. Damage that
// cannot be moved aside leaves the file in place too: no store file is ever deleted.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/storage_status.h"
#include "engine/storage/store_file.h"
#include "engine/storage/store_test_support.h"
#include "support/scratch_mount.h"

namespace zz {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;
using Outcome = PreferenceStore::OpenOutcome;

constexpr int kEntries = 40;

// A closed store of kEntries saved entries in `dir`.
void MakeStore(const std::string& dir) {
  PreferenceStore::Open(dir);
  for (int i = 0; i < kEntries; ++i) PreferenceStore::Current().SetString("key" + std::to_string(i), "value" + std::to_string(i));
  PreferenceStore::Current().Save();
  PreferenceStore::Close();
}

bool NoFileMovedAside(const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return false;
  }
  return true;
}

// Opens the store in `dir` and checks that it is read-only with every entry read, and that a
// write is neither saved nor said to be. 0 when all holds, else the number of the first check
// that failed (so a child process can report it).
int OpenReadsEverythingAndSavesNothing(const std::string& dir) {
  PreferenceStore::OpenResult r = PreferenceStore::Open(dir);
  PreferenceStore& store = PreferenceStore::Current();
  int code = 0;
  if (r.outcome != Outcome::ReadOnly) code = 1;
  else if (store.Entries().size() != static_cast<std::size_t>(kEntries)) code = 2;
  else if (store.GetString("key7") != "value7") code = 3;
  else if (store.persistent()) code = 4;
  else if (!StorageStatus::notSaving()) code = 5;
  if (code == 0) {
    store.SetString("key7", "changed");
    if (store.Save()) code = 6;
    else if (store.AllWritesSaved()) code = 7;
  }
  PreferenceStore::Close();
  return code;
}

class StoreTroubleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    StorageStatus::Reset();
  }
  void TearDown() override {
    PreferenceStore::Close();
    StorageStatus::Reset();
    Engine::Get().Reset();
  }
};

TEST_F(StoreTroubleTest, Tutorial_AReadOnlyDiskIsReadAndNeverMovedAside) {
  test::ScratchMount disk(1 << 20);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  MakeStore(disk.path());
  const std::string before = ReadFile(disk / "prefs.sqlite3");
  ASSERT_TRUE(disk.SetReadOnly(true));

  LogCapture log;
  EXPECT_EQ(OpenReadsEverythingAndSavesNothing(disk.path()), 0);
  EXPECT_EQ(log.lines.size(), 1u);  // said once, at open
  EXPECT_TRUE(NoFileMovedAside(disk.path()));
  ASSERT_TRUE(disk.SetReadOnly(false));
  EXPECT_EQ(ReadFile(disk / "prefs.sqlite3"), before);
}

// Each way a file that is fine can still not be written. As root, file permissions hold nothing
// back, so those cases run as the user nobody.
TEST_F(StoreTroubleTest, EveryKindOfUnwritableStoreIsReadWhereItIs) {
  struct Case {
    const char* name;
    bool asNobody;
    std::function<void(test::ScratchMount&)> trouble;
  };
  const Case cases[] = {
      {"a full disk", false, [](test::ScratchMount& disk) { disk.Fill(); }},
      {"a read-only disk", false, [](test::ScratchMount& disk) { ASSERT_TRUE(disk.SetReadOnly(true)); }},
      {"a read-only file", true, [](test::ScratchMount& disk) { chmod((disk / "prefs.sqlite3").c_str(), 0444); }},
      {"a read-only folder", true,
       [](test::ScratchMount& disk) {
         chmod((disk / "prefs.sqlite3").c_str(), 0666);
         chmod(disk.path().c_str(), 0555);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchMount disk(1 << 20);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    MakeStore(disk.path());
    const std::string before = ReadFile(disk / "prefs.sqlite3");
    c.trouble(disk);

    const std::string dir = disk.path();
    const int code = c.asNobody ? test::RunAsNobody([&] { return OpenReadsEverythingAndSavesNothing(dir); })
                                : OpenReadsEverythingAndSavesNothing(dir);
    if (code == -1) GTEST_SKIP() << "cannot run a child as the user nobody";
    EXPECT_EQ(code, 0);
    disk.SetReadOnly(false);
    disk.FreeFill();
    chmod(disk.path().c_str(), 0777);
    EXPECT_TRUE(NoFileMovedAside(dir));
    EXPECT_EQ(ReadFile(disk / "prefs.sqlite3"), before);
    // The next run, with the trouble gone, has everything and saves again.
    StorageStatus::Reset();
    EXPECT_EQ(PreferenceStore::Open(dir).outcome, Outcome::Opened);
    EXPECT_EQ(PreferenceStore::Current().Entries().size(), static_cast<std::size_t>(kEntries));
    EXPECT_TRUE(PreferenceStore::Current().persistent());
    EXPECT_FALSE(StorageStatus::notSaving());
    PreferenceStore::Close();
  }
}

// The disk fills up while the game runs: the save fails and says so, the changes stay pending,
// and the first save after space came back commits them all.
TEST_F(StoreTroubleTest, ADiskThatFillsUpMidRunKeepsTheChangesUntilASaveGoesThrough) {
  test::ScratchMount disk(512 * 1024);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  MakeStore(disk.path());
  ASSERT_EQ(PreferenceStore::Open(disk.path()).outcome, Outcome::Opened);
  PreferenceStore& store = PreferenceStore::Current();
  disk.Fill();

  LogCapture log;
  store.SetString("big", std::string(64 * 1024, 'x'));
  EXPECT_FALSE(store.Save());
  store.SetString("key3", "changed");
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.lines.size(), 1u);  // one line for the failing saves
  EXPECT_TRUE(StorageStatus::notSaving());
  EXPECT_FALSE(store.AllWritesSaved());

  disk.FreeFill();
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(store.AllWritesSaved());
  EXPECT_FALSE(StorageStatus::notSaving());
  PreferenceStore::Close();
  PreferenceStore::Open(disk.path());
  EXPECT_EQ(PreferenceStore::Current().GetString("key3"), "changed");
  EXPECT_EQ(PreferenceStore::Current().GetString("big").size(), 64u * 1024);
  EXPECT_TRUE(NoFileMovedAside(disk.path()));
}

// A damaged file that cannot be moved aside stays, byte for byte, and the store runs from memory.
TEST_F(StoreTroubleTest, DamageThatCannotBeMovedAsideIsNeverDeleted) {
  const std::string garbage = "not a database, and it is the player's all the same";
  struct Case {
    const char* name;
    std::function<void(const std::string& dir, std::string& fileName)> setUp;
    std::function<void()> after;
  };
  ScratchDir scratch;
  std::unique_ptr<test::ScratchMount> disk;
  const Case cases[] = {
      // The name with ".corrupt-<stamp>" after it is longer than a file name may be, so the rename
      // fails while the file could still be removed.
      {"a rename refused",
       [&](const std::string&, std::string& fileName) { fileName = std::string(240, 'n') + ".sqlite3"; }, [] {}},
      {"a read-only disk",
       [&](const std::string&, std::string&) {
         disk = std::make_unique<test::ScratchMount>(1 << 20);
       },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string fileName = "leaderboard.sqlite3";
    c.setUp(scratch.path(), fileName);
    std::string dir = scratch.path();
    if (disk) {
      if (!disk->available()) GTEST_SKIP() << disk->why();
      dir = disk->path();
    }
    const std::string path = dir + "/" + fileName;
    WriteFile(path, garbage);
    if (disk) {
      ASSERT_TRUE(disk->SetReadOnly(true));
    }

    LogCapture log;
    StoreFile file = OpenStoreFile(dir, fileName, "CREATE TABLE IF NOT EXISTS t(a TEXT)");
    EXPECT_EQ(file.outcome, StoreOpenOutcome::MemoryOnly) << ToString(file.outcome);
    EXPECT_EQ(file.db, nullptr);
    EXPECT_TRUE(file.movedAside.empty());
    EXPECT_NE(file.error.find("cannot move it aside"), std::string::npos) << file.error;
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(ReadFile(path), garbage);
    EXPECT_TRUE(NoFileMovedAside(dir));
    if (disk) disk->SetReadOnly(false);
  }
}

}  // namespace
}  // namespace zz
