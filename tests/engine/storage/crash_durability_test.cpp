// A process killed outright (SIGKILL: no destructors, no flush) loses nothing that a finished
// Save covered, and leaves a store that opens cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/store_test_support.h"

namespace zz {
namespace {

using testing::ScratchDir;

class CrashDurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override {
    PreferenceStore::Close();
    Engine::Get().Reset();
  }
  ScratchDir dir;
};

// The child saves "n" = 0, 1, 2, ... one save each, reports every finished save on the pipe, and
// keeps one write unsaved after each. The parent kills it mid-stream.
TEST_F(CrashDurabilityTest, Tutorial_KilledWhileSavingKeepsEverySavedWrite) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    PreferenceStore::Open(dir.path());
    PreferenceStore& store = PreferenceStore::Current();
    for (int n = 0;; ++n) {
      store.SetString("n", std::to_string(n));
      store.SetString("key" + std::to_string(n), std::string(500, 'a' + n % 26));
      if (!store.Save()) _exit(3);
      store.SetString("unsaved", std::to_string(n));
      if (write(pipeFds[1], &n, sizeof n) != sizeof n) _exit(4);
    }
  }
  close(pipeFds[1]);
  int lastReported = -1, n;
  while (lastReported < 300 && read(pipeFds[0], &n, sizeof n) == sizeof n) lastReported = n;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
  ASSERT_GE(lastReported, 300);

  EXPECT_EQ(PreferenceStore::Open(dir.path()).outcome, PreferenceStore::OpenOutcome::Opened);
  PreferenceStore& store = PreferenceStore::Current();
  const int saved = std::stoi(store.GetString("n"));
  EXPECT_GE(saved, lastReported);  // it may have finished one more save before the kill
  for (int i = 0; i <= saved; ++i) {
    ASSERT_EQ(store.GetString("key" + std::to_string(i)), std::string(500, 'a' + i % 26)) << i;
  }
  EXPECT_FALSE(store.HasKey("key" + std::to_string(saved + 1)));
  // The write after the last finished save is not there (or is the one before it).
  if (store.HasKey("unsaved")) {
    EXPECT_LT(std::stoi(store.GetString("unsaved")), saved);
  }
}

}  // namespace
}  // namespace zz
