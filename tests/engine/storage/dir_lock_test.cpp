// DirLock: one process per data folder. The refused one learns who holds it; a holder that dies
// (even by SIGKILL) frees the folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/storage/dir_lock.h"
#include "engine/storage/store_test_support.h"
#include "support/scratch_mount.h"

namespace zz {
namespace {

using testing::ScratchDir;

// Runs body in a child process and returns its exit code.
template <class Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DirLockTest, Tutorial_TheSecondProcessIsRefused) {
  ScratchDir dir;
  DirLock lock = DirLock::TryAcquire(dir.path());
  ASSERT_TRUE(lock.held()) << lock.error();

  const int parent = getpid();
  EXPECT_EQ(InChild([&] {
              DirLock second = DirLock::TryAcquire(dir.path());
              if (second.state() != DirLock::State::InUse) return 1;
              return second.holderPid() == parent ? 0 : 2;
            }),
            0);

  lock.Release();
  EXPECT_EQ(InChild([&] { return DirLock::TryAcquire(dir.path()).held() ? 0 : 1; }), 0);
}

TEST(DirLockTest, ASecondLockInTheSameProcessIsRefusedToo) {
  ScratchDir dir;
  DirLock first = DirLock::TryAcquire(dir.path());
  ASSERT_TRUE(first.held());
  EXPECT_EQ(DirLock::TryAcquire(dir.path()).state(), DirLock::State::InUse);
  DirLock moved = std::move(first);  // moving keeps the one lock
  EXPECT_TRUE(moved.held());
  EXPECT_FALSE(first.held());
  EXPECT_EQ(DirLock::TryAcquire(dir.path()).state(), DirLock::State::InUse);
}

TEST(DirLockTest, AKilledHolderFreesTheFolder) {
  ScratchDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    DirLock lock = DirLock::TryAcquire(dir.path());
    char c = lock.held() ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  DirLock refused = DirLock::TryAcquire(dir.path());
  EXPECT_EQ(refused.state(), DirLock::State::InUse);
  EXPECT_EQ(refused.holderPid(), holder);

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(DirLock::TryAcquire(dir.path()).held());
}

TEST(DirLockTest, AMissingFolderFailsWithAReason) {
  ScratchDir dir;
  DirLock lock = DirLock::TryAcquire(dir / "no/such/folder");
  EXPECT_EQ(lock.state(), DirLock::State::Failed);
  EXPECT_NE(lock.error().find("zigzag.lock"), std::string::npos) << lock.error();
}

// A folder nothing can write needs no lock to be read: with no lock file it is ReadOnly, and a
// lock file there is still locked (for reading), so a holder elsewhere still refuses it.
TEST(DirLockTest, AReadOnlyFolderIsUsableForReading) {
  test::ScratchMount disk(64 * 1024);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  ASSERT_TRUE(disk.SetReadOnly(true));
  DirLock lock = DirLock::TryAcquire(disk.path());
  EXPECT_EQ(lock.state(), DirLock::State::ReadOnly) << lock.error();
  EXPECT_TRUE(lock.usable());
  EXPECT_FALSE(lock.held());
  lock.Release();


  // A folder the user cannot write, with a lock file that a holder has locked: still refused.
  ASSERT_TRUE(disk.SetReadOnly(false));
  DirLock holder = DirLock::TryAcquire(disk.path());
  ASSERT_TRUE(holder.held());
  chmod(disk.path().c_str(), 0555);
  const std::string path = disk.path();
  const auto stateAsNobody = [&] { return static_cast<int>(DirLock::TryAcquire(path).state()); };
  const int whileHeld = test::RunAsNobody(stateAsNobody);
  if (whileHeld == -1) GTEST_SKIP() << "cannot run a child as the user nobody";
  EXPECT_EQ(whileHeld, static_cast<int>(DirLock::State::InUse));
  holder.Release();
  EXPECT_EQ(test::RunAsNobody(stateAsNobody), static_cast<int>(DirLock::State::ReadOnly));
}

}  // namespace
}  // namespace zz
