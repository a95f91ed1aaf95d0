#include "engine/storage/store_file.h"

#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/storage_status.h"

namespace zz {
namespace {

namespace fs = std::filesystem;

// What one attempt to use the file found.
enum class Verdict { Usable, ReadOnly, Damaged, Unavailable };

struct Attempt {
  Verdict verdict = Verdict::Usable;
  sqlite3* db = nullptr;
  std::string error;
};

enum class Access { ReadWrite, ReadOnly, Immutable };

Attempt Found(Verdict verdict, sqlite3*& db, std::string error) {
  if (db) {
    // Closing must not checkpoint a log into a file that just failed, nor delete that log.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
  }
  return {verdict, nullptr, std::move(error)};
}

Attempt Failed(sqlite3*& db, int rc, const std::string& what) {
  std::string error = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  return Found(IsDamage(rc) ? Verdict::Damaged : Verdict::Unavailable, db, std::move(error));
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

// The rows of a query with one text parameter, each row's columns joined with '|'.
int Rows(sqlite3* db, const char* sql, const std::string& parameter, std::vector<std::string>& rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_bind_text(stmt, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      if (c > 0) row += '|';
      for (const unsigned char* p = text; p && *p; ++p) row += static_cast<char>(std::tolower(*p));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

constexpr const char* kTables = "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE ?1 ORDER BY name";
constexpr const char* kColumns = "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid";

struct Shape {
  std::string table;
  std::vector<std::string> columns;
};

// The tables the schema makes, and their columns, as SQLite itself reads the schema.
std::vector<Shape> SchemaShape(std::string_view schemaSql) {
  std::vector<Shape> shape;
  sqlite3* memory = nullptr;
  if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_exec(memory, std::string(schemaSql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
    std::vector<std::string> tables;
    Rows(memory, kTables, "%", tables);
    for (std::string& table : tables) {
      Shape s{std::move(table), {}};
      Rows(memory, kColumns, s.table, s.columns);
      shape.push_back(std::move(s));
    }
  }
  sqlite3_close_v2(memory);
  return shape;
}

// Before SQLite's first use: each connection would set aside its first 20 pages of cache at
// once (about 90 KB, all touched); a store is a few pages, so pages are taken as they are read.
void ConfigureSqliteOnce() {
  static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK; }();
  (void)configured;
}

// Opens the file and checks it through; on success the handle is ready for the store.
Attempt Attach(const std::string& path, std::string_view schemaSql, Access access) {
  ConfigureSqliteOnce();
  sqlite3* db = nullptr;
  int flags = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  std::string name = path;
  if (access == Access::Immutable) {
    // A file in WAL mode in a folder that cannot be written has no shared-memory file to read
    // through; with no log beside it, its main file holds everything.
    flags |= SQLITE_OPEN_URI;
    name = "file:";
    for (char c : path) {
      if (c == '?') name += "%3f";
      else if (c == '#') name += "%23";
      else if (c == '%') name += "%25";
      else name += c;
    }
    name += "?immutable=1";
  }
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) return Failed(db, rc, "open");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 1000);
  const bool readOnly = sqlite3_db_readonly(db, "main") == 1;

  std::string verdict;
  if ((rc = Run(db, "PRAGMA integrity_check", &verdict)) != SQLITE_OK) return Failed(db, rc, "integrity check");
  if (verdict != "ok") return Found(Verdict::Damaged, db, "integrity check: " + verdict);

  // A table the store uses must have the shape the store gives it.
  bool missingTable = false;
  for (const Shape& wanted : SchemaShape(schemaSql)) {
    std::vector<std::string> tables, columns;
    if ((rc = Rows(db, kTables, wanted.table, tables)) != SQLITE_OK) return Failed(db, rc, "read the tables");
    if (tables.empty()) {
      missingTable = true;
      continue;
    }
    if ((rc = Rows(db, kColumns, wanted.table, columns)) != SQLITE_OK) return Failed(db, rc, "read the tables");
    if (columns != wanted.columns) {
      return Found(Verdict::Damaged, db, "the table " + wanted.table + " has another shape than this game's");
    }
  }

  if (readOnly) {
    if (missingTable) return Found(Verdict::Unavailable, db, "the file is read-only and holds none of this store");
    return {Verdict::ReadOnly, db, "the file cannot be written (read-only)"};
  }
  std::string mode;
  if ((rc = Run(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Failed(db, rc, "journal");
  if (mode != "wal") return Found(Verdict::Unavailable, db, "journal: the file system refuses write-ahead logging");
  if ((rc = Run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Failed(db, rc, "synchronous");
  char* message = nullptr;
  rc = sqlite3_exec(db, std::string(schemaSql).c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string error = std::string("make the tables: ") + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return Found(IsDamage(rc) ? Verdict::Damaged : Verdict::Unavailable, db, std::move(error));
  }
  return {Verdict::Usable, db, {}};
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// No write-ahead log, or an empty one: the main file holds every commit.
bool LogIsEmpty(const std::string& walPath) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(walPath, ec);
  return ec ? !Exists(walPath) : size == 0;
}

// Moves the file and its journal files to "<path>.corrupt-<UTC stamp>[-n]". Nothing is ever
// removed: a file that cannot be moved stays where it is and the move reports failure.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  aside = base;
  for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n) aside = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    error = "cannot move it aside: " + ec.message();
    return false;
  }
  // A stale write-ahead log must not be replayed into a fresh file: while one stays, no fresh
  // file is made.
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    const std::string from = path + companion;
    if (!Exists(from)) continue;
    fs::rename(from, aside + companion, ec);
    if (ec) {
      error = "moved it to " + aside + " but cannot move " + from + " after it: " + ec.message();
      return false;
    }
  }
  return true;
}

void Say(const StoreFile& file, std::string_view fileName) {
  const std::string name(fileName);
  switch (file.outcome) {
    case StoreOpenOutcome::Opened:
    case StoreOpenOutcome::Created:
      StorageStatus::SetSaving(fileName, true);
      return;
    case StoreOpenOutcome::Recovered:
      StorageStatus::SetSaving(fileName, true);
      Log::Warning(name + ": " + file.path + " was damaged (" + file.error + "); moved it to " + file.movedAside +
                   " and started a fresh one.");
      return;
    case StoreOpenOutcome::ReadOnly:
      StorageStatus::SetSaving(fileName, false, file.error);
      Log::Warning(name + ": " + file.path + " is read but not written this run (" + file.error +
                   "); nothing of this run will be kept in it.");
      return;
    case StoreOpenOutcome::MemoryOnly:
      StorageStatus::SetSaving(fileName, false, file.error);
      Log::Error(name + ": cannot use " + file.path + " (" + file.error +
                 "); the file is left as it is and nothing of this run will be kept in it.");
      return;
  }
}

}  // namespace

const char* ToString(StoreOpenOutcome outcome) {
  switch (outcome) {
    case StoreOpenOutcome::Opened: return "opened";
    case StoreOpenOutcome::Created: return "created";
    case StoreOpenOutcome::Recovered: return "recovered";
    case StoreOpenOutcome::ReadOnly: return "read-only";
    case StoreOpenOutcome::MemoryOnly: return "memory only";
  }
  return "?";
}

bool IsDamage(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return true;
    default:
      return false;
  }
}

StoreFile OpenStoreFile(const std::string& dataDir, std::string_view fileName, std::string_view schemaSql) {
  StoreFile file;
  file.path = (fs::path(dataDir) / fileName).string();
  std::error_code ec;
  fs::create_directories(dataDir, ec);

  const fs::file_status status = fs::status(file.path, ec);
  const bool existed = fs::exists(status);
  Attempt first;
  if (existed && !fs::is_regular_file(status)) {
    first.verdict = Verdict::Damaged;
    first.error = "not a file";
  } else if (ec && ec != std::errc::no_such_file_or_directory) {
    first.verdict = Verdict::Unavailable;
    first.error = "cannot look at it: " + ec.message();
  } else {
    first = Attach(file.path, schemaSql, Access::ReadWrite);
  }

  switch (first.verdict) {
    case Verdict::Usable:
      file.db = first.db;
      file.outcome = existed ? StoreOpenOutcome::Opened : StoreOpenOutcome::Created;
      break;
    case Verdict::ReadOnly:
      file.db = first.db;
      file.outcome = StoreOpenOutcome::ReadOnly;
      file.error = first.error;
      break;
    case Verdict::Damaged: {
      file.error = first.error;
      std::string moveError;
      if (!MoveAside(file.path, file.movedAside, moveError)) {
        file.error += "; " + moveError;
        file.movedAside.clear();
        break;
      }
      Attempt fresh = Attach(file.path, schemaSql, Access::ReadWrite);
      if (fresh.verdict == Verdict::Usable) {
        file.db = fresh.db;
        file.outcome = StoreOpenOutcome::Recovered;
      } else {
        Found(fresh.verdict, fresh.db, {});
        file.error += "; moved it to " + file.movedAside + ", but a fresh file failed too (" + fresh.error + ")";
      }
      break;
    }
    case Verdict::Unavailable: {
      file.error = first.error;
      if (!existed) break;
      // Read what is there, writing nothing.
      Attempt read = Attach(file.path, schemaSql, Access::ReadOnly);
      if (read.verdict == Verdict::Unavailable && LogIsEmpty(file.path + "-wal")) {
        read = Attach(file.path, schemaSql, Access::Immutable);
      }
      if (read.verdict == Verdict::ReadOnly || read.verdict == Verdict::Usable) {
        file.db = read.db;
        file.outcome = StoreOpenOutcome::ReadOnly;
        file.error = "cannot write it: " + file.error;
      } else {
        Found(read.verdict, read.db, {});
        if (read.verdict == Verdict::Damaged) file.error += "; read alone, it shows damage (" + read.error + ")";
      }
      break;
    }
  }
  Say(file, fileName);
  return file;
}

}  // namespace zz
