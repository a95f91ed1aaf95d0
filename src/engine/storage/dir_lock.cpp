#include "engine/storage/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace zz {
namespace {

int ReadPid(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  int pid = 0;
  std::from_chars(text, text + n, pid);
  return pid > 0 ? pid : 0;
}

}  // namespace

DirLock DirLock::TryAcquire(const std::string& dir) {
  DirLock lock;
  lock.state_ = State::Failed;
  const std::string path = dir + "/" + kFileName;
  // Close-on-exec, so a program the game starts does not keep the folder locked.
  lock.fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  bool readOnly = false;
  if (lock.fd_ < 0) {
    const int err = errno;
    if (err != EROFS && err != EACCES && err != EPERM) {
      lock.error_ = "cannot open " + path + ": " + std::strerror(err);
      return lock;
    }
    // The folder cannot be written: reading it needs no lock of our own, but a holder elsewhere
    // (one that could write it) still keeps it.
    readOnly = true;
    lock.fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock.fd_ < 0) {
      lock.state_ = State::ReadOnly;
      return lock;
    }
  }
  int rc;
  do {
    rc = flock(lock.fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      lock.state_ = State::InUse;
      lock.holderPid_ = ReadPid(lock.fd_);
    } else {
      lock.error_ = "cannot lock " + path + ": " + std::strerror(err);
    }
    close(lock.fd_);
    lock.fd_ = -1;
    return lock;
  }
  if (readOnly) {
    lock.state_ = State::ReadOnly;
    return lock;
  }
  lock.state_ = State::Held;
  const std::string pid = std::to_string(getpid()) + "\n";
  // The pid is only for messages; failing to write it does not matter.
  if (ftruncate(lock.fd_, 0) == 0) {
    [[maybe_unused]] ssize_t written = pwrite(lock.fd_, pid.data(), pid.size(), 0);
  }
  return lock;
}

DirLock::DirLock(DirLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::None)),
      holderPid_(other.holderPid_),
      error_(std::move(other.error_)) {}

DirLock& DirLock::operator=(DirLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::None);
    holderPid_ = other.holderPid_;
    error_ = std::move(other.error_);
  }
  return *this;
}

DirLock::~DirLock() { Release(); }

void DirLock::Release() {
  if (fd_ >= 0) {
    // The file stays: removing it would let a third process lock a fresh file while a second
    // still waits on the old one.
    close(fd_);
    fd_ = -1;
  }
  if (state_ == State::Held || state_ == State::ReadOnly) state_ = State::None;
}

}  // namespace zz
