/*
 * Takes hold of the data folder in a fixed order: make it, lock it, then open the preference store
 * in it. The destructor closes the store in its body, before the members go, so the lock still
 * stands at that moment.
 */
#include "app/data_dir_lock.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace zz::app {

std::optional<DataDirLock> DataDirLock::Acquire(const std::string& dataDir, std::string& message) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    message = "zigzag: cannot make the data folder " + dataDir + ": " + ec.message();
    return std::nullopt;
  }
  DataDirLock held;
  held.lock_ = DirLock::TryAcquire(dataDir);
  switch (held.lock_.state()) {
    case DirLock::State::Held:
    case DirLock::State::ReadOnly:  // the store opens read-only: reads work, nothing is saved
      break;
    case DirLock::State::InUse:
      message = "zigzag: the data folder " + dataDir + " is in use by another copy of zigzag";
      if (held.lock_.holderPid() != 0) message += " (process " + std::to_string(held.lock_.holderPid()) + ")";
      message += "; close it and try again.";
      return std::nullopt;
    default:
      message = "zigzag: cannot lock the data folder " + dataDir + ": " + held.lock_.error();
      return std::nullopt;
  }
  held.store_ = PreferenceStore::Open(dataDir);
  // Set last: on the early returns above, `held` is destroyed with this still false and leaves the
  // store alone.
  held.owner_ = true;
  return held;
}

DataDirLock::~DataDirLock() {
  if (owner_ && lock_.usable()) PreferenceStore::Close();
}

}  // namespace zz::app
