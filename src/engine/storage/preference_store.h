// PreferenceStore: the persistent key-value store of strings behind SPrefs and SecurePrefs.
// One SQLite database, prefs.sqlite3 in the data folder, table prefs(key, value), with an
// in-memory copy: a write is visible at once and pending until Save(), which commits every
// pending write in one transaction and is durable when it returns (WAL, synchronous=FULL).
//
//   PreferenceStore::Open("/home/me/.local/share/zigzag");   // once, at start-up
//   PreferenceStore& store = PreferenceStore::Current();
//   store.SetString("kgcc", "...");
//   store.Save();
//
// The file is opened, checked and recovered as every store's is (see store_file.h): a damaged
// file goes aside and a fresh store starts; a file that cannot be written for now (full disk,
// read-only, I/O error) stays as it is, and the store runs read-only or from memory for the run.
// Before any Open, Current() is a memory-only store.
//
// Open does not lock the folder against a second process: the caller holds a DirLock for that
// (see dir_lock.h). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/store_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zz {

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";

  using OpenOutcome = StoreOpenOutcome;
  struct OpenResult {
    OpenOutcome outcome = OpenOutcome::MemoryOnly;
    std::string path;       // the database file
    std::string movedAside; // where a damaged file went (Recovered only)
    std::string error;      // what was found (every outcome but Opened and Created)
  };

  // Opens (creating the folder and file as needed) dataDir/prefs.sqlite3 and makes it Current().
  // A store opened before is closed first, dropping its unsaved writes.
  static OpenResult Open(const std::string& dataDir);
  // Closes the current store without saving; Current() is memory-only again.
  static void Close();
  static PreferenceStore& Current();

  bool HasKey(std::string_view key) const;
  // Empty when the key is missing.
  std::string GetString(std::string_view key) const;
  // The stored text, or null when missing (valid until the next write).
  const std::string* Find(std::string_view key) const;
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Commits the pending writes. False when the commit failed (logged); they stay pending, so
  // the next Save tries again and nothing is lost while the process lives. A store that cannot
  // be written (read-only, memory only) drops them and returns false.
  bool Save();

  // Every key and its text, sorted by key.
  std::vector<std::pair<std::string, std::string>> Entries() const;
  bool HasPendingWrites() const { return clearAll_ || !dirty_.empty(); }
  // Whether writes reach the file (false when read-only or memory only).
  bool persistent() const { return writable_; }
  // Every write since Open is in the file: nothing pending, nothing dropped.
  bool AllWritesSaved() const { return !HasPendingWrites() && !droppedWrites_; }
  const std::string& path() const { return path_; }

  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  ~PreferenceStore();

 private:
  PreferenceStore() = default;
  bool Commit(std::string& error);
  void FinalizeStatements();

  std::map<std::string, std::string, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;  // keys written or deleted since the last save
  bool clearAll_ = false;                     // DeleteAll since the last save
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  std::string path_;
  bool writable_ = false;
  bool droppedWrites_ = false;
  bool saveFailing_ = false;  // the last commit failed

  static std::unique_ptr<PreferenceStore> current_;
};

}  // namespace zz
