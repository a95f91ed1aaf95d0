// PreferenceStore: writes are visible at once and pending until Save, which makes them last.
// "Reopening" below is what the next run of the game does.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/store_test_support.h"

namespace zz {
namespace {

using testing::ScratchDir;

// Checks what outlives a run by closing and reopening the store on one scratch folder. The store
// is reached through static calls and shared by the whole process, so each test starts from a
// reset engine and closes the store before the engine is reset again. A reference from Current
// belongs to the store open at that moment, so the tests take a new one after every Close or Open.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override {
    PreferenceStore::Close();
    Engine::Get().Reset();
  }
  PreferenceStore& Reopen() {
    PreferenceStore::Open(dir.path());
    return PreferenceStore::Current();
  }
  // Destroyed with the fixture, after TearDown has closed the store, so the folder is not removed
  // under an open database.
  ScratchDir dir;
};

TEST_F(PreferenceStoreTest, Tutorial_OpenWriteSaveAndFindItNextRun) {
  PreferenceStore::OpenResult opened = PreferenceStore::Open(dir.path());
  EXPECT_EQ(opened.outcome, PreferenceStore::OpenOutcome::Created);
  EXPECT_EQ(opened.path, dir / "prefs.sqlite3");

  PreferenceStore& store = PreferenceStore::Current();
  store.SetString("kgcc", "120");
  EXPECT_EQ(store.GetString("kgcc"), "120");  // visible at once
  EXPECT_TRUE(store.Save());

  PreferenceStore::Close();
  EXPECT_EQ(PreferenceStore::Open(dir.path()).outcome, PreferenceStore::OpenOutcome::Opened);
  EXPECT_EQ(PreferenceStore::Current().GetString("kgcc"), "120");
}

TEST_F(PreferenceStoreTest, MissingKeysReadEmptyAndAreNotFound) {
  PreferenceStore& store = Reopen();
  EXPECT_FALSE(store.HasKey("nope"));
  EXPECT_EQ(store.GetString("nope"), "");
  // GetString gives "" both for a missing key and for a stored empty text; only HasKey and the
  // null pointer from Find tell them apart.
  EXPECT_EQ(store.Find("nope"), nullptr);
  store.SetString("empty", "");
  EXPECT_TRUE(store.HasKey("empty"));  // an empty text is a value, not a missing key
  ASSERT_NE(store.Find("empty"), nullptr);
}

TEST_F(PreferenceStoreTest, OnlySavedWritesLast) {
  PreferenceStore& store = Reopen();
  store.SetString("saved", "1");
  store.SetString("overwritten", "old");
  store.SetString("deleted", "x");
  ASSERT_TRUE(store.Save());
  store.SetString("overwritten", "new");
  store.DeleteKey("deleted");
  store.SetString("unsaved", "2");
  EXPECT_TRUE(store.HasPendingWrites());

  PreferenceStore::Close();  // as if the game died here
  // The file is back at the one Save: "overwritten" is "old" again, the unsaved delete is undone,
  // and "unsaved" was never written.
  PreferenceStore& next = Reopen();
  EXPECT_EQ(next.GetString("saved"), "1");
  EXPECT_EQ(next.GetString("overwritten"), "old");
  EXPECT_TRUE(next.HasKey("deleted"));
  EXPECT_FALSE(next.HasKey("unsaved"));
  EXPECT_FALSE(next.HasPendingWrites());
}

TEST_F(PreferenceStoreTest, OneSaveCommitsOverwritesDeletesAndDeleteAll) {
  PreferenceStore& store = Reopen();
  store.SetString("a", "1");
  store.SetString("b", "2");
  store.SetString("c", "3");
  ASSERT_TRUE(store.Save());

  store.SetString("a", "10");
  store.DeleteKey("b");
  // The last write to a key wins within one Save: {a=1, b=2, c=3} must become {a=10, b=20}.
  // Applying the delete of b after its new value would lose the key.
  store.SetString("b", "20");  // deleted, then written again
  store.DeleteKey("c");
  store.DeleteKey("never there");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Reopen().Entries(),
            (std::vector<std::pair<std::string, std::string>>{{"a", "10"}, {"b", "20"}}));

  PreferenceStore& again = PreferenceStore::Current();
  again.DeleteAll();
  again.SetString("after", "yes");  // a write after DeleteAll survives it
  EXPECT_EQ(again.Entries().size(), 1u);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(Reopen().Entries(), (std::vector<std::pair<std::string, std::string>>{{"after", "yes"}}));
}

TEST_F(PreferenceStoreTest, KeysAndValuesKeepEveryByte) {
  // The value with a NUL gives its length, 3, because a plain literal would end at the NUL and
  // test only "a".
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"", "empty key"},
      {"quote'\"", "semi;colon,comma|bar"},
      {"nul", std::string("a\0b", 3)},
      {"utf8 ✓", "Zürich 日本 😀"},
      {"long", std::string(100000, 'x')},
  };
  PreferenceStore& store = Reopen();
  for (const auto& [k, v] : entries) store.SetString(k, v);
  ASSERT_TRUE(store.Save());
  PreferenceStore& next = Reopen();
  for (const auto& [k, v] : entries) EXPECT_EQ(next.GetString(k), v) << k;
}

TEST_F(PreferenceStoreTest, BeforeAnyOpenTheStoreLivesInMemory) {
  PreferenceStore::Close();
  PreferenceStore& store = PreferenceStore::Current();
  EXPECT_FALSE(store.persistent());
  store.SetString("k", "v");
  EXPECT_EQ(store.GetString("k"), "v");
  // Save returns false here yet leaves nothing pending, so a false result alone does not mean that
  // writes are still waiting.
  EXPECT_FALSE(store.Save());  // nothing was made durable
  EXPECT_FALSE(store.HasPendingWrites());
}

TEST_F(PreferenceStoreTest, CommitsGoThroughAWriteAheadLog) {
  PreferenceStore& store = Reopen();
  store.SetString("k", "v");
  // The check below must come before Close, since SQLite normally deletes the log when the last
  // connection closes.
  ASSERT_TRUE(store.Save());
  // While the store is open, a committed write sits in the write-ahead log.
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3-wal"));
}

}  // namespace
}  // namespace zz
