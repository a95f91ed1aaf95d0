// DirLock: an exclusive lock on a folder, so two processes never write the same data folder.
// It is a flock on the file zigzag.lock in that folder, which also records the holder's process
// id for the message of the one refused. The lock goes with the holder (closed, exited or
// killed), so a crash never leaves the folder locked.
//
//   DirLock lock = DirLock::TryAcquire(dataDir);
//   if (!lock.held()) std::cerr << "in use by process " << lock.holderPid() << "\n";
//
// flock locks belong to one open of the file: a second TryAcquire on the same folder is refused
// even within the holding process.
//
// A folder that cannot be written (a read-only disk or folder) is not refused: nothing can write
// there, so the process may read it. The lock file is then opened for reading and locked when
// it is there (so a holder elsewhere still shows as InUse), and the state is ReadOnly.
#pragma once

#include <string>

namespace zz {

class DirLock {
 public:
  static constexpr const char* kFileName = "zigzag.lock";

  enum class State {
    None,      // not tried, or released
    Held,      // this object holds the lock
    ReadOnly,  // the folder cannot be written; this process may read it (see above)
    InUse,     // another holder has it
    Failed,    // the lock file could not be made or locked (see error())
  };

  // Never waits. The folder must exist.
  static DirLock TryAcquire(const std::string& dir);

  DirLock() = default;
  DirLock(DirLock&& other) noexcept;
  DirLock& operator=(DirLock&& other) noexcept;
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;
  ~DirLock();

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  // Held, or ReadOnly: the folder may be used, for reading at least.
  bool usable() const { return state_ == State::Held || state_ == State::ReadOnly; }
  // The process id written by the holder (InUse only; 0 when it could not be read).
  int holderPid() const { return holderPid_; }
  const std::string& error() const { return error_; }
  void Release();

 private:
  int fd_ = -1;
  State state_ = State::None;
  int holderPid_ = 0;
  std::string error_;
};

}  // namespace zz
