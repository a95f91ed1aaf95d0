// Small file systems of a test's own, to meet a full disk or a read-only folder for real: a
// tmpfs of a given size, mounted in a mount namespace of the test process, so it goes with the
// process whatever happens. Programs the test starts see it too. Mounting needs root (as CI
// runs); elsewhere available() is false and why() says why, for a GTEST_SKIP.
//
//   ScratchMount disk(256 * 1024);
//   if (!disk.available()) GTEST_SKIP() << disk.why();
//   ... make a store in disk.path() ...
//   disk.Fill();               // not one more byte fits
//   disk.SetReadOnly(true);    // nothing can be written, not even by root
//
// Also RunAsNobody: runs a function in a child process without root's rights, where file
// permissions hold (root ignores them).
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace zz::test {

class ScratchMount {
 public:
  // A tmpfs, or an ext4 image on a loop device (linear directories, no journal, no blocks kept
  // for root), where a full disk refuses even a rename that needs a new directory entry.
  enum class Kind { Tmpfs, Ext4 };

  explicit ScratchMount(std::size_t bytes, Kind kind = Kind::Tmpfs) {
    static const std::string namespaceError = EnterOwnMountNamespace();
    if (!namespaceError.empty()) {
      why_ = namespaceError;
      return;
    }
    char pattern[] = "/tmp/zz_mount_XXXXXX";
    if (!mkdtemp(pattern)) {
      why_ = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    path_ = pattern;
    if (kind == Kind::Ext4) {
      MountExt4(bytes);
      return;
    }
    options_ = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("zz_scratch", path_.c_str(), "tmpfs", 0, options_.c_str()) != 0) {
      why_ = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + ")";
      rmdir(path_.c_str());
      path_.clear();
      return;
    }
    mounted_ = true;
  }
  ~ScratchMount() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) rmdir(path_.c_str());
    if (!image_.empty()) unlink(image_.c_str());
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool available() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a filler file until the disk refuses another byte.
  void Fill() {
    const int fd = open((path_ + "/" + kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    static const char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
  }
  void FreeFill() { unlink((path_ + "/" + kFiller).c_str()); }

  // Once the disk is full: empty files with names of `length` characters until the folder's
  // blocks hold no room for another such name (ext4; a tmpfs never runs out of that).
  void FillFolderEntries(std::size_t length) {
    for (int n = 0; n < 100000; ++n) {
      std::string name = std::to_string(n);
      name.insert(0, length > name.size() ? length - name.size() : 0, 'e');
      const int fd = open((path_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) return;
      close(fd);
    }
  }

  // Remounts the file system read-only or writable again.
  bool SetReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return mount("zz_scratch", path_.c_str(), "tmpfs", flags, options_.c_str()) == 0;
  }

  static constexpr const char* kFiller = "filler";

 private:
  // Once per process: mounts made after this are the process's own and vanish with it.
  static std::string EnterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) != 0) return "no mount namespace of our own (" + std::string(std::strerror(errno)) + ")";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return "cannot make the mounts private (" + std::string(std::strerror(errno)) + ")";
    }
    return {};
  }

  void MountExt4(std::size_t bytes) {
    image_ = path_ + ".img";
    const int fd = open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool sized = fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) == 0;
    if (fd >= 0) close(fd);
    const std::string mkfs =
        "mkfs.ext4 -q -F -O ^dir_index,^has_journal -m 0 '" + image_ + "' >/dev/null 2>&1";
    const std::string loop = "mount -o loop '" + image_ + "' '" + path_ + "' >/dev/null 2>&1";
    if (!sized || std::system(mkfs.c_str()) != 0) {
      why_ = "cannot make an ext4 image (mkfs.ext4 from e2fsprogs)";
    } else if (std::system(loop.c_str()) != 0) {
      why_ = "cannot mount an ext4 image on a loop device here";
    } else {
      mounted_ = true;
      chmod(path_.c_str(), 0777);
      return;
    }
    rmdir(path_.c_str());
    path_.clear();
  }

  std::string path_, options_, why_, image_;
  bool mounted_ = false;
};

// Runs `body` in a forked child as the user nobody (uid and gid 65534) and returns its exit
// status, or -1 when the child could not drop root's rights (then the caller skips). `body`
// reports through its return value; gtest assertions in it do not reach the parent.
inline int RunAsNobody(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  return code == 255 ? -1 : code;
}

}  // namespace zz::test
