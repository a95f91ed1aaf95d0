#include "services/sqlite_file.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace zz {
namespace {

namespace fs = std::filesystem;

bool TryOpen(const std::string& path, std::string_view schemaSql, sqlite3** out, std::string* error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  bool ok = SqliteFile::Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error);
  if (ok) {
    SqliteStatement check(db, "PRAGMA quick_check");
    ok = check.Step() && check.Text(0) == "ok";
    if (!ok) *error = check.failed() ? sqlite3_errmsg(db) : "the quick check found damage";
  }
  if (ok) ok = SqliteFile::Exec(db, schemaSql, error);
  if (!ok) {
    sqlite3_close(db);
    return false;
  }
  *out = db;
  return true;
}

std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

// Moves the database and its WAL files out of the way; returns the new name of the database.
std::string MoveAside(const std::string& path) {
  const std::string aside = path + ".corrupt-" + Stamp();
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) fs::remove(path, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  return aside;
}

}  // namespace

std::unique_ptr<SqliteFile> SqliteFile::Open(const std::string& dataDir, std::string_view fileName,
                                             std::string_view schemaSql) {
  std::unique_ptr<SqliteFile> file(new SqliteFile());
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  file->path_ = (fs::path(dataDir) / fileName).string();
  const bool existed = fs::exists(file->path_, ec);

  std::string error;
  if (TryOpen(file->path_, schemaSql, &file->db_, &error)) {
    file->outcome_ = existed ? Outcome::Opened : Outcome::Created;
  } else {
    if (fs::exists(file->path_, ec)) {
      file->movedAside_ = MoveAside(file->path_);
      Log::Warning(std::string(fileName) + " was unusable (" + error + "); moved aside to " +
                   file->movedAside_ + ", starting fresh");
    }
    std::string again;
    if (TryOpen(file->path_, schemaSql, &file->db_, &again)) {
      file->outcome_ = Outcome::Recovered;
    } else {
      file->outcome_ = Outcome::MemoryOnly;
      Log::Error(std::string(fileName) + " cannot be made in " + dataDir + " (" + again +
                 "); keeping it in memory for this run only");
    }
  }
  if (file->db_) file->worker_ = std::thread([f = file.get()] { f->Run(); });
  return file;
}

SqliteFile::~SqliteFile() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (db_) sqlite3_close(db_);
}

void SqliteFile::Read(const Job& read) {
  if (db_ && !read(db_) && !failureLogged_) {
    failureLogged_ = true;
    Log::Warning("Reading " + path_ + " failed: " + sqlite3_errmsg(db_));
  }
}

void SqliteFile::Post(Job job) {
  if (!db_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void SqliteFile::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SqliteFile::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) break;  // stopping, and every job is done
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();

    std::string error;
    bool ok = Exec(db_, "BEGIN IMMEDIATE", &error);
    if (ok && !job(db_)) {
      error = sqlite3_errmsg(db_);
      ok = false;
    }
    if (ok) ok = Exec(db_, "COMMIT", &error);
    if (!ok) {
      Exec(db_, "ROLLBACK");
      if (!failureLogged_) {
        failureLogged_ = true;
        Log::Warning("Writing " + path_ + " failed: " + error);
      }
    }

    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

bool SqliteFile::Exec(sqlite3* db, std::string_view sql, std::string* error) {
  char* message = nullptr;
  const std::string text(sql);
  const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    failed_ = true;
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  if (stmt_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) != SQLITE_OK)
    failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

bool SqliteStatement::Step() {
  if (!stmt_ || failed_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

bool SqliteStatement::Run() {
  while (Step()) {
  }
  return ok() && !failed_;
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string SqliteStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

}  // namespace zz
