// MainThreadQueue: how work on another thread hands its result back to the game. A worker posts
// a task; the main thread runs it in the input phase of the next frame, in the order posted.
//
//   MainThreadQueue& queue = MainThreadQueue::Get();   // first use on the main thread
//   std::jthread worker([&queue, self = Ref<Foo>(this)] {
//     int answer = SlowLookup();
//     queue.Post([self, answer] { if (self) self->OnAnswer(answer); });
//   });
//
// A task must not assume its poster still exists: capture a Ref and check it.
#pragma once

#include "engine/core/engine.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace zz {

class MainThreadQueue : public FrameSystem {
 public:
  // Runs before the input systems of the frame.
  static constexpr int kOrder = -1000;

  // The queue, registered with the engine on first use; call it first on the main thread.
  static MainThreadQueue& Get();

  // Any thread. The task runs on the main thread during the next frame's input phase.
  void Post(std::function<void()> task);
  // Tasks posted and not run yet.
  size_t pendingCount() const;

  // Runs every task posted before the call (tasks posted meanwhile wait for the next drain).
  void Drain();

  void PollInput() override { Drain(); }
  // A reset starts a new world: results meant for the old one are dropped.
  void OnReset() override;

 private:
  MainThreadQueue() = default;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
  std::atomic<bool> hasPending_{false};
};

}  // namespace zz
