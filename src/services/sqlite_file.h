// SqliteFile: one small SQLite database of a local service provider (scheduled notifications,
// the local leaderboard) whose writes run on a worker thread, so a commit never holds up a frame.
//
//   auto file = SqliteFile::Open(dataDir, "leaderboard.sqlite3",
//                                "CREATE TABLE IF NOT EXISTS scores(...);");
//   file->Read([&](sqlite3* db) { ...; return true; });      // main thread, before any Post
//   file->Post([row](sqlite3* db) { return ... INSERT ...; }); // on the worker, in order
//   file->Flush();                                           // waits until every job is done
//
// Open goes through the one open, check and recover path of every store (see
// engine/storage/store_file.h): a damaged file is moved aside and a fresh one made; a file that
// cannot be written for now (full disk, read-only, I/O error) stays as it is, is read when it can
// be, and takes no writes this run (Post drops its jobs; the provider keeps its data in memory).
// Each job commits in WAL mode with synchronous=FULL: done means it survives a power cut.
// A job that fails is rolled back and logged (once, until a job goes through again) and the next
// one still runs; meanwhile StorageStatus says this file is not being saved.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/storage/store_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zz {

class SqliteFile {
 public:
  // A job returns false when a statement failed; its transaction is then rolled back.
  using Job = std::function<bool(sqlite3* db)>;

  using Outcome = StoreOpenOutcome;

  static std::unique_ptr<SqliteFile> Open(const std::string& dataDir, std::string_view fileName,
                                          std::string_view schemaSql);
  ~SqliteFile();  // finishes every posted job, then closes
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Runs `read` at once on the calling thread; only before the first Post (loading at start-up).
  // Nothing runs on a memory-only file; a read-only one is read.
  void Read(const Job& read);
  // Queues `job` for the worker; it runs inside one transaction that is committed after it.
  void Post(Job job);
  // Blocks until every job posted so far has run (tests, shutdown).
  void Flush();

  Outcome outcome() const { return outcome_; }
  // Whether posted jobs reach the file (false when read-only or memory only).
  bool persistent() const { return writable_; }
  const std::string& path() const { return path_; }
  const std::string& movedAside() const { return movedAside_; }

  // Runs SQL text without parameters; false on failure (`error` filled).
  static bool Exec(sqlite3* db, std::string_view sql, std::string* error = nullptr);

 private:
  SqliteFile() = default;
  void Run();

  sqlite3* db_ = nullptr;
  bool writable_ = false;
  std::string name_;
  std::string path_;
  std::string movedAside_;
  Outcome outcome_ = Outcome::MemoryOnly;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  bool failureLogged_ = false;  // of reads
  bool writeFailing_ = false;   // the worker's last job failed (worker thread only)
  std::thread worker_;
};

// A prepared statement that finalises itself. Bind indices start at 1, columns at 0.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, std::int64_t value);
  // True while a row is there; false at the end or on an error (see failed()).
  bool Step();
  // Runs a statement that returns no rows; true when it completed.
  bool Run();
  bool failed() const { return failed_; }
  std::int64_t Int(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
};

}  // namespace zz
