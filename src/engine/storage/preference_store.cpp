#include "engine/storage/preference_store.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace zz {

std::unique_ptr<PreferenceStore> PreferenceStore::current_;

namespace {

namespace fs = std::filesystem;

// How an attempt to use a database file ended.
enum class Attach { Ok, Unusable, Unavailable };

struct AttachResult {
  Attach outcome = Attach::Ok;
  std::string error;
};

// Errors that say the file is not a store we can use (so it goes aside), as against errors of
// the moment (busy, disk full, out of memory) that say nothing about the file.
bool FileIsUnusable(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_ERROR:  // a table or column of the wrong shape
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
      return true;
    default:
      return false;
  }
}

AttachResult Failure(sqlite3* db, int rc, const std::string& what) {
  AttachResult r;
  r.outcome = FileIsUnusable(rc) ? Attach::Unusable : Attach::Unavailable;
  r.error = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  return r;
}

// Runs a statement to its end; the first column of its first row goes to *firstRow.
int Run(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstRow) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *firstRow = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  const int length = sqlite3_column_bytes(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
              : std::string();
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Moves the database file and its companions to "<path>.corrupt-<UTC stamp>[-n]".
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::error_code ec;
  aside = base;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    error = "cannot move it aside: " + ec.message();
    return false;
  }
  // A stale write-ahead log must not be replayed into the fresh file.
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    const std::string from = path + companion;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, aside + companion, ec);
    if (ec) fs::remove(from, ec);
  }
  return true;
}

// Opens path as the store's database and reads every entry, or says why it cannot.
AttachResult AttachDatabase(const std::string& path, sqlite3*& db, sqlite3_stmt*& upsert,
                                   sqlite3_stmt*& remove,
                                   std::map<std::string, std::string, std::less<>>& values) {
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc, "open");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 1000);
  if (sqlite3_db_readonly(db, "main") == 1) return Failure(nullptr, SQLITE_READONLY, "open");

  std::string verdict;
  if ((rc = Run(db, "PRAGMA integrity_check", &verdict)) != SQLITE_OK) {
    return Failure(db, rc, "integrity check");
  }
  if (verdict != "ok") {
    AttachResult r;
    r.outcome = Attach::Unusable;
    r.error = "integrity check: " + verdict;
    return r;
  }
  std::string mode;
  if ((rc = Run(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Failure(db, rc, "journal");
  if (mode != "wal") {
    AttachResult r;
    r.outcome = Attach::Unavailable;
    r.error = "journal: the file system refuses write-ahead logging (" + mode + ")";
    return r;
  }
  if ((rc = Run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Failure(db, rc, "synchronous");
  rc = Run(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  if (rc != SQLITE_OK) return Failure(db, rc, "create table");

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc, "read");
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) values[ColumnText(select, 0)] = ColumnText(select, 1);
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return Failure(db, rc, "read");

  rc = sqlite3_prepare_v3(db,
                          "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc, "prepare");
  rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                          &remove, nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc, "prepare");
  return {};
}

}  // namespace

PreferenceStore::OpenResult PreferenceStore::Open(const std::string& dataDir) {
  Close();
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  OpenResult result;
  result.path = (fs::path(dataDir) / kFileName).string();
  store->path_ = result.path;

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  const bool existed = fs::exists(fs::symlink_status(result.path, ec));

  const auto attach = [&]() {
    AttachResult r = AttachDatabase(result.path, store->db_, store->upsert_, store->remove_,
                                    store->values_);
    if (r.outcome != Attach::Ok) {
      // Closing would otherwise checkpoint the log into the file that just failed, and delete
      // the log: the file goes aside as it was found.
      if (store->db_) sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      store->FinalizeStatements();
      store->values_.clear();
    }
    return r;
  };

  AttachResult first = attach();
  if (first.outcome == Attach::Ok) {
    result.outcome = existed ? OpenOutcome::Opened : OpenOutcome::Created;
  } else if (first.outcome == Attach::Unusable && existed) {
    result.error = first.error;
    std::string moveError;
    if (MoveAside(result.path, result.movedAside, moveError)) {
      AttachResult fresh = attach();
      if (fresh.outcome == Attach::Ok) {
        result.outcome = OpenOutcome::Recovered;
        Log::Warning("Preferences: " + result.path + " could not be used (" + first.error +
                     "); moved it to " + result.movedAside + " and started a fresh store.");
      } else {
        result.outcome = OpenOutcome::MemoryOnly;
        result.error += "; a fresh store failed too (" + fresh.error + ")";
        Log::Error("Preferences: " + result.path + " could not be used (" + first.error +
                   "); moved it to " + result.movedAside + ", but a fresh store failed too (" +
                   fresh.error + "); nothing of this run will be kept.");
      }
    } else {
      result.outcome = OpenOutcome::MemoryOnly;
      result.error += "; " + moveError;
      Log::Error("Preferences: " + result.path + " could not be used (" + result.error +
                 "); nothing of this run will be kept.");
    }
  } else {
    result.outcome = OpenOutcome::MemoryOnly;
    result.error = first.error;
    Log::Error("Preferences: cannot use " + result.path + " (" + first.error +
               "); nothing of this run will be kept.");
  }
  current_ = std::move(store);
  return result;
}

void PreferenceStore::Close() { current_.reset(); }

PreferenceStore& PreferenceStore::Current() {
  if (!current_) current_.reset(new PreferenceStore());
  return *current_;
}

PreferenceStore::~PreferenceStore() { FinalizeStatements(); }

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
  if (it == values_.end()) return;
  values_.erase(it);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clearAll_ = true;
}

bool PreferenceStore::Save() {
  if (!HasPendingWrites()) return true;
  if (!db_) {
    // Memory only: there is nowhere to write, and keeping a backlog would only grow.
    dirty_.clear();
    clearAll_ = false;
    return false;
  }
  std::string error;
  if (Commit(error)) {
    dirty_.clear();
    clearAll_ = false;
    saveFailureLogged_ = false;
    return true;
  }
  if (!saveFailureLogged_) {
    Log::Error("Preferences: saving " + path_ + " failed (" + error +
               "); the changes are kept and saved again with the next save.");
    saveFailureLogged_ = true;
  }
  return false;
}

bool PreferenceStore::Commit(std::string& error) {
  const auto fail = [&](const char* what) {
    error = std::string(what) + ": " + sqlite3_errmsg(db_);
    for (sqlite3_stmt* stmt : {upsert_, remove_}) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
    Run(db_, "ROLLBACK");
    return false;
  };
  if (Run(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
  if (clearAll_ && Run(db_, "DELETE FROM prefs") != SQLITE_OK) return fail("delete all");
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? remove_ : upsert_;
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
