/*
 * Holds the whole prefs table in a map, so that lookups and changes touch memory alone and SQL
 * runs in Open and Save. A change edits values_ and notes its key in dirty_; Commit then looks
 * each noted key up in values_, writing the text it finds or deleting the row when the key is
 * gone. DeleteAll sets clearAll_ instead of noting keys. Save clears these marks after a commit,
 * or when the store has nowhere to write.
 */
#include "engine/storage/preference_store.h"

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/storage/storage_status.h"
#include "engine/storage/store_file.h"

namespace zz {

std::unique_ptr<PreferenceStore> PreferenceStore::current_;

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)";

// Runs a statement without parameters or rows.
int Run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The length is asked for after the text, because fetching the text may convert the value and
// change its size. Using that length keeps zero bytes inside a value; NULL becomes an empty
// string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  const int length = sqlite3_column_bytes(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
              : std::string();
}

// Reads every entry of the store's table.
int ReadEntries(sqlite3* db, std::map<std::string, std::string, std::less<>>& values) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) values[ColumnText(select, 0)] = ColumnText(select, 1);
  sqlite3_finalize(select);
  // On an error, values may already hold some of the rows; Open clears them.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The persistent flag tells SQLite that the statement is long-lived: Commit reuses both statements
// until the store closes.
int Prepare(sqlite3* db, const char* sql, sqlite3_stmt*& stmt) {
  return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
}

}  // namespace

PreferenceStore::OpenResult PreferenceStore::Open(const std::string& dataDir) {
  // The old connection is closed before the file is opened again, and references taken from
  // Current() end here.
  Close();
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  StoreFile file = OpenStoreFile(dataDir, kFileName, kSchema);
  OpenResult result{file.outcome, file.path, file.movedAside, file.error};
  store->path_ = file.path;
  store->db_ = file.db;
  store->writable_ = file.writable();

  if (store->db_) {
    int rc = ReadEntries(store->db_, store->values_);
    if (rc == SQLITE_OK && store->writable_) {
      rc = Prepare(store->db_,
                   "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   store->upsert_);
      if (rc == SQLITE_OK) rc = Prepare(store->db_, "DELETE FROM prefs WHERE key = ?1", store->remove_);
    }
    if (rc != SQLITE_OK) {
      // Checked a moment ago, so this is a failure of the moment: the file stays as it is.
      result.error = std::string("read: ") + sqlite3_errmsg(store->db_);
      result.outcome = OpenOutcome::MemoryOnly;
      // Must come before FinalizeStatements, which closes the connection: closing the last one
      // would otherwise checkpoint the log into the file and delete it.
      sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      store->FinalizeStatements();
      store->values_.clear();
      store->writable_ = false;
      StorageStatus::SetSaving(kFileName, false, result.error);
      Log::Error(std::string(kFileName) + ": cannot read " + result.path + " (" + result.error +
                 "); the file is left as it is and nothing of this run will be kept in it.");
    }
  }
  current_ = std::move(store);
  return result;
}

void PreferenceStore::Close() { current_.reset(); }

PreferenceStore& PreferenceStore::Current() {
  // The store made here lasts until Open or Close replaces it, so a reference to it must not be
  // kept across either.
  if (!current_) current_.reset(new PreferenceStore());
  return *current_;
}

PreferenceStore::~PreferenceStore() { FinalizeStatements(); }

// Finalizing null does nothing and the pointers are nulled, so the destructor may run this again
// after a failed Open.
void PreferenceStore::FinalizeStatements() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string PreferenceStore::GetString(std::string_view key) const {
  const std::string* value = Find(key);
  return value ? *value : std::string();
}

const std::string* PreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else {
    it->second.assign(value);
  }
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // An absent key needs no mark: either the file lacks it too, or an earlier delete or clearAll_
  // already covers it.
  if (it == values_.end()) return;
  values_.erase(it);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  // Older marks are moot once the table is to be emptied. A SetString after this notes its key
  // anew, and Commit inserts it after the emptying.
  dirty_.clear();
  clearAll_ = true;
}

bool PreferenceStore::Save() {
  if (!HasPendingWrites()) return true;
  if (!writable_) {
    // Read-only or memory only: there is nowhere to write, and keeping a backlog would only grow.
    dirty_.clear();
    clearAll_ = false;
    // Stays set for the life of this store, so AllWritesSaved() remains false although values_
    // still shows the changes.
    droppedWrites_ = true;
    return false;
  }
  std::string error;
  if (Commit(error)) {
    dirty_.clear();
    clearAll_ = false;
    if (saveFailing_) StorageStatus::SetSaving(kFileName, true);
    saveFailing_ = false;
    return true;
  }
  // Only the first failure in a row is logged and reported; the next commit that succeeds rearms
  // this.
  if (!saveFailing_) {
    Log::Error(std::string(kFileName) + ": saving " + path_ + " failed (" + error +
               "); the changes are kept and saved again with the next save.");
    StorageStatus::SetSaving(kFileName, false, error);
    saveFailing_ = true;
  }
  return false;
}

bool PreferenceStore::Commit(std::string& error) {
  const auto fail = [&](const char* what) {
    // The message is copied first, since the reset and rollback calls below can replace it.
    error = std::string(what) + ": " + sqlite3_errmsg(db_);
    for (sqlite3_stmt* stmt : {upsert_, remove_}) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
    Run(db_, "ROLLBACK");
    return false;
  };
  // IMMEDIATE takes the write lock up front, so a busy file fails here before any row is touched.
  if (Run(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
  if (clearAll_ && Run(db_, "DELETE FROM prefs") != SQLITE_OK) return fail("delete all");
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    // The final state decides, not the history: setting "a" and then deleting it before a save
    // leaves one mark and runs one DELETE.
    sqlite3_stmt* stmt = it == values_.end() ? remove_ : upsert_;
    // SQLITE_STATIC makes no copy, so key and value must stay unchanged until the bindings are
    // cleared below.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
      sqlite3_bind_text(stmt, 2, it->second.data(), static_cast<int>(it->second.size()),
                        SQLITE_STATIC);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) return fail("write");
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  if (Run(db_, "COMMIT") != SQLITE_OK) return fail("commit");
  return true;
}

std::vector<std::pair<std::string, std::string>> PreferenceStore::Entries() const {
  return {values_.begin(), values_.end()};
}

}  // namespace zz
