// The data folder, held for the whole process: made when missing, locked against a second copy
// of the game (or a `zigzag prefs` while the game runs), with the preference store opened in it.
//
//   std::string message;
//   std::optional<DataDirLock> held = DataDirLock::Acquire(DataDir(ctx), message);
//   if (!held) { std::cerr << message << "\n"; return 1; }
//   ... PreferenceStore::Current() is the folder's store until `held` goes ...
#pragma once

#include <optional>
#include <string>

#include "engine/storage/dir_lock.h"
#include "engine/storage/preference_store.h"

namespace zz::app {

class DataDirLock {
 public:
  // Nullopt, with a message for the player ("zigzag: ..."), when the folder cannot be made or
  // another process holds it. The store may still have had to start fresh or live in memory:
  // see store().
  static std::optional<DataDirLock> Acquire(const std::string& dataDir, std::string& message);

  DataDirLock(DataDirLock&&) noexcept = default;
  DataDirLock& operator=(DataDirLock&&) noexcept = default;
  // Closes the store (unsaved writes are dropped), then frees the folder.
  ~DataDirLock();

  const PreferenceStore::OpenResult& store() const { return store_; }

 private:
  DataDirLock() = default;
  DirLock lock_;
  PreferenceStore::OpenResult store_;
  bool owner_ = false;
};

}  // namespace zz::app
