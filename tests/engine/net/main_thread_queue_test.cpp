// The queue through which workers hand results to the main thread, drained by the frame.
#include "engine/core/engine.h"
#include "engine/net/main_thread_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zz {
namespace {

// Tests how tasks posted to MainThreadQueue from worker threads or from the main thread run when
// the engine steps a frame. The queue and the engine are shared by the whole process, so the
// fixture resets the engine before and after each test. That matters because the tasks hold
// references to a test's local variables and must not outlive it.
class MainThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
};

TEST_F(MainThreadQueueTest, Tutorial_AWorkerHandsItsResultToTheNextFrame) {
  MainThreadQueue& queue = MainThreadQueue::Get();
  int answer = 0;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread worker([&] {
    const int computed = 42;  // slow work would go here
    // computed is copied because the worker's stack is gone by the time the task runs. answer and
    // ranOn belong to the test and are still alive then.
    queue.Post([&, computed] {
      answer = computed;
      ranOn = std::this_thread::get_id();
    });
  });
  worker.join();
  EXPECT_EQ(answer, 0);  // nothing runs until a frame drains the queue
  Engine::Get().RunFrames(1);
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(MainThreadQueueTest, TasksRunInTheOrderPostedAndAPostFromATaskWaitsAFrame) {
  MainThreadQueue& queue = MainThreadQueue::Get();
  std::vector<int> order;
  queue.Post([&] {
    order.push_back(1);
    // Posted while the queue is being drained, so it runs in the second frame, after the 2 that
    // was already waiting.
    queue.Post([&] { order.push_back(3); });
  });
  queue.Post([&] { order.push_back(2); });
  Engine::Get().RunFrames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  Engine::Get().RunFrames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, ManyWorkersLoseNothing) {
  MainThreadQueue& queue = MainThreadQueue::Get();
  int sum = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w)
    workers.emplace_back([&] {
      // sum needs no lock: the workers only post, and the increments all run in RunFrames on this
      // thread. 8 workers with 100 posts each give 800.
      for (int i = 0; i < 100; ++i) queue.Post([&] { ++sum; });
    });
  for (auto& t : workers) t.join();
  Engine::Get().RunFrames(1);
  EXPECT_EQ(sum, 800);
}

TEST_F(MainThreadQueueTest, AResetDropsResultsMeantForTheOldWorld) {
  MainThreadQueue& queue = MainThreadQueue::Get();
  bool ran = false;
  queue.Post([&] { ran = true; });
  Engine::Get().Reset();
  Engine::Get().RunFrames(1);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace zz
