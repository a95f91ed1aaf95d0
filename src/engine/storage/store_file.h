// OpenStoreFile: the one way every store of the player (progress, leaderboard, notifications)
// opens its SQLite file, checks it and recovers from what it finds.
//
//   StoreFile file = OpenStoreFile(dataDir, "leaderboard.sqlite3",
//                                  "CREATE TABLE IF NOT EXISTS scores(...);");
//   if (file.db) { ... read ...; if (file.writable()) { ... write ... } }
//
// One rule decides what happens to the file:
// - Proven damage (not a database, a failed integrity check, a table of another shape, a folder
//   in its place) moves the file and its journal files aside, whole, to
//   NAME.corrupt-YYYYMMDD-HHMMSS (UTC), and a fresh file is made (Recovered).
// - Anything else (a full disk, an I/O error, a busy or locked file, a read-only file, folder or
//   disk, a permission) leaves the file as it is. The file is then read when it can be (ReadOnly:
//   the player sees the progress, nothing is written) or not at all (MemoryOnly).
// No file is ever deleted: when a damaged file cannot be moved, it stays and the store lives in
// memory. Every outcome but Opened and Created writes one log line, and ReadOnly and MemoryOnly
// tell StorageStatus that this file is not being saved.
//
// A writable file is in WAL mode with synchronous=FULL: a commit that returned survives a crash
// or a power cut. Extended result codes are on; the busy time-out is one second.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace zz {

enum class StoreOpenOutcome {
  Opened,      // an existing file was read, and takes writes
  Created,     // no file was there; a fresh one was made
  Recovered,   // the file was damaged: moved aside, a fresh one made
  ReadOnly,    // the file is read, but cannot be written for now; writes are not kept
  MemoryOnly,  // the file cannot be used for now (or not at all): nothing is read or kept
};

const char* ToString(StoreOpenOutcome outcome);

struct StoreFile {
  sqlite3* db = nullptr;  // owned by the caller (sqlite3_close_v2); null when MemoryOnly
  StoreOpenOutcome outcome = StoreOpenOutcome::MemoryOnly;
  std::string path;        // the database file
  std::string movedAside;  // where a damaged file went (Recovered)
  std::string error;       // what was found (every outcome but Opened and Created)

  bool writable() const {
    return outcome == StoreOpenOutcome::Opened || outcome == StoreOpenOutcome::Created ||
           outcome == StoreOpenOutcome::Recovered;
  }
};

// Opens (creating the folder and the file as needed) dataDir/fileName with the tables of
// `schemaSql` (CREATE TABLE IF NOT EXISTS statements). A table the file already has must have
// the columns that the schema gives it (names, types, NOT NULL, key), or the file is damaged.
StoreFile OpenStoreFile(const std::string& dataDir, std::string_view fileName, std::string_view schemaSql);

// Whether an SQLite result code says that the file itself is damaged, as against a failure of
// the moment (disk full, I/O error, busy, read-only, permission, out of memory).
bool IsDamage(int sqliteResultCode);

}  // namespace zz
