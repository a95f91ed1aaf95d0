// DirLock: one process per data folder. The refused one learns who holds it; a holder that dies
// (even by SIGKILL) frees the folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/storage/dir_lock.h"
#include "engine/storage/store_test_support.h"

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

}  // namespace
}  // namespace zz
