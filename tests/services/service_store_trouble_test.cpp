// The leaderboard and the scheduled reminders on a disk that is full or read-only: their files
// stay where they are, are read as they are, and the next run with room has everything again.
// A file in trouble is never taken for a damaged one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/storage/storage_status.h"
#include "services/local_game_services.h"
#include "services/local_notification_provider.h"
#include "services/sqlite_file.h"
#include "support/scratch_mount.h"

namespace zz {
namespace {

namespace fs = std::filesystem;
constexpr const char* kBoard = "CgkIzzHighLevel001";

// One service file: how the test puts data in, and how it sees what a run read.
struct Store {
  const char* fileName;
  std::function<void(const std::string& dir)> write;
  // What the service of a new run in `dir` holds (a text to compare), and whether it writes.
  std::function<std::string(const std::string& dir, bool& persistent)> read;
};

const Store kStores[] = {
    {LocalGameServices::kFileName,
     [](const std::string& dir) {
       LocalGameServices services(dir, "Ada");
       services.Activate();
       services.Authenticate(nullptr);
       services.ReportScore(kBoard, 42);
       services.Flush();
     },
     [](const std::string& dir, bool& persistent) {
       LocalGameServices services(dir, "Ada");
       persistent = services.file().persistent();
       std::string seen;
       for (const auto& e : services.Entries(kBoard)) seen += e.player + "=" + std::to_string(e.score) + ";";
       return seen;
     }},
    {LocalNotificationProvider::kFileName,
     [](const std::string& dir) {
       LocalNotificationProvider provider(dir);
       provider.Schedule({"channel_id", "t", "come back", "icon_0", "icon_1", provider.Now() + 3600});
       provider.Flush();
     },
     [](const std::string& dir, bool& persistent) {
       LocalNotificationProvider provider(dir);
       persistent = provider.file().persistent();
       std::string seen;
       for (const auto& n : provider.scheduled()) seen += n.text + ";";
       return seen;
     }},
};

struct Trouble {
  const char* name;
  std::function<void(test::ScratchMount&)> make;
  std::function<void(test::ScratchMount&)> clear;
};

const Trouble kTroubles[] = {
    {"a full disk", [](test::ScratchMount& d) { d.Fill(); }, [](test::ScratchMount& d) { d.FreeFill(); }},
    {"a read-only disk", [](test::ScratchMount& d) { d.SetReadOnly(true); },
     [](test::ScratchMount& d) { d.SetReadOnly(false); }},
};

class ServiceStoreTroubleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    StorageStatus::Reset();
  }
  void TearDown() override {
    StorageStatus::Reset();
    Engine::Get().Reset();
  }
};

TEST_F(ServiceStoreTroubleTest, AFileInTroubleIsReadWhereItIsAndKeptForTheNextRun) {
  for (const Store& store : kStores) {
    for (const Trouble& trouble : kTroubles) {
      SCOPED_TRACE(std::string(store.fileName) + ", " + trouble.name);
      test::ScratchMount disk(1 << 20);
      if (!disk.available()) GTEST_SKIP() << disk.why();
      store.write(disk.path());
      bool persistent = true;
      const std::string saved = store.read(disk.path(), persistent);
      ASSERT_FALSE(saved.empty());

      trouble.make(disk);
      StorageStatus::Reset();
      EXPECT_EQ(store.read(disk.path(), persistent), saved);
      EXPECT_FALSE(persistent);
      EXPECT_TRUE(StorageStatus::notSaving());
      EXPECT_NE(StorageStatus::Summary().find(store.fileName), std::string::npos) << StorageStatus::Summary();
      trouble.clear(disk);

      for (const auto& entry : fs::directory_iterator(disk.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
      }
      EXPECT_EQ(store.read(disk.path(), persistent), saved);
      EXPECT_TRUE(persistent);
    }
  }
}

// A damaged file whose rename aside fails stays where it is, byte for byte: it is never deleted
// to make room for a fresh one. (A name of 248 characters: with ".corrupt-<stamp>" after it the
// new name is longer than a file name may be, so the rename fails while a removal would not.)
TEST_F(ServiceStoreTroubleTest, ADamagedFileThatCannotBeMovedAsideIsKept) {
  char pattern[] = "/tmp/zz_service_store_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string fileName = std::string(240, 'b') + ".sqlite3";
  const std::string path = dir + "/" + fileName;
  const std::string bytes = "the player's scores, damaged";
  { std::ofstream(path, std::ios::binary) << bytes; }

  std::unique_ptr<SqliteFile> file =
      SqliteFile::Open(dir, fileName, "CREATE TABLE IF NOT EXISTS scores(board TEXT, score INTEGER);");
  EXPECT_EQ(file->outcome(), SqliteFile::Outcome::MemoryOnly);
  EXPECT_FALSE(file->persistent());
  file.reset();
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  fs::remove_all(dir);
}

// The full disk of a player: the damaged leaderboard cannot be renamed aside (the folder has no
// room for its new name and the disk no block for more room), and it stays where it is.
TEST_F(ServiceStoreTroubleTest, ADamagedLeaderboardOnAFullDiskStaysWhereItIs) {
  test::ScratchMount disk(4 << 20, test::ScratchMount::Kind::Ext4);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  const std::string path = disk / LocalGameServices::kFileName;
  const std::string bytes = "the player's scores, damaged";
  { std::ofstream(path, std::ios::binary) << bytes; }
  disk.Fill();
  disk.FillFolderEntries(std::string(LocalGameServices::kFileName).size() + std::string(".corrupt-20261225-120000").size());

  LocalGameServices services(disk.path(), "Ada");
  EXPECT_EQ(services.file().outcome(), SqliteFile::Outcome::MemoryOnly);
  EXPECT_TRUE(services.file().movedAside().empty());
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

}  // namespace
}  // namespace zz
