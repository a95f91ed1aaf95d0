/*
 * Gives each database file one worker thread that runs posted jobs in order, each inside its own
 * transaction. Post queues a job and wakes the worker; Flush waits until the queue is empty and no
 * job is running. The mutex guards the queue and the flags stopping_ and busy_, but is released
 * while a job uses the database. Read bypasses the queue and runs on the caller's thread.
 */
#include "services/sqlite_file.h"

#include "engine/core/log.h"
#include "engine/storage/storage_status.h"

#include <sqlite3.h>

#include <utility>

namespace zz {

std::unique_ptr<SqliteFile> SqliteFile::Open(const std::string& dataDir, std::string_view fileName,
                                             std::string_view schemaSql) {
  std::unique_ptr<SqliteFile> file(new SqliteFile());
  StoreFile opened = OpenStoreFile(dataDir, fileName, schemaSql);
  file->db_ = opened.db;
  file->writable_ = opened.writable();
  file->outcome_ = opened.outcome;
  file->path_ = std::move(opened.path);
  file->movedAside_ = std::move(opened.movedAside);
  file->name_ = std::string(fileName);
  // Started last, because Run reads the fields set above. Without write access there is no worker,
  // and Post drops its jobs, so Flush has nothing to wait for.
  if (file->writable_) file->worker_ = std::thread([f = file.get()] { f->Run(); });
  return file;
}

// Run leaves its loop only once the queue is empty, so joining finishes the pending writes before
// the database is closed.
SqliteFile::~SqliteFile() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (db_) sqlite3_close_v2(db_);
}

void SqliteFile::Read(const Job& read) {
  if (db_ && !read(db_) && !failureLogged_) {
    failureLogged_ = true;
    Log::Warning("Reading " + path_ + " failed: " + sqlite3_errmsg(db_));
  }
}

void SqliteFile::Post(Job job) {
  if (!writable_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void SqliteFile::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // busy_ is needed because a running job has already left the queue.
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
    // Unlocked during the write, so Post never waits for the disk.
    lock.unlock();

    std::string error;
    bool ok = Exec(db_, "BEGIN IMMEDIATE", &error);
    if (ok && !job(db_)) {
      // Read before ROLLBACK, which would replace the connection's error message.
      error = sqlite3_errmsg(db_);
      ok = false;
    }
    if (ok) ok = Exec(db_, "COMMIT", &error);
    if (!ok) {
      Exec(db_, "ROLLBACK");
      // Only the first of a run of failures is reported; the next successful commit reports saving
      // as restored and rearms the warning.
      if (!writeFailing_) {
        Log::Warning(name_ + ": writing " + path_ + " failed (" + error +
                     "); what this run changes is kept in memory only until a write goes through.");
        StorageStatus::SetSaving(name_, false, error);
      }
      writeFailing_ = true;
    } else if (writeFailing_) {
      StorageStatus::SetSaving(name_, true);
      writeFailing_ = false;
    }

    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

bool SqliteFile::Exec(sqlite3* db, std::string_view sql, std::string* error) {
  char* message = nullptr;
  // sqlite3_exec needs a terminated string, which a string_view does not guarantee.
  const std::string text(sql);
  const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// A failed prepare leaves a null statement that Bind skips and Step refuses, so a chained call
// needs no check in between.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    failed_ = true;
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end after this call.
  if (stmt_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) != SQLITE_OK)
    failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

// True means a row is ready; false means either the end or an error, and only an error sets
// failed_.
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
  // The byte count keeps embedded zero characters; a NULL column gives an empty string.
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

}  // namespace zz
