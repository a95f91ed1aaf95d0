/*
 * Carries tasks from posting threads to the draining one through two vectors: Post appends to
 * pending_ under the mutex, and Drain swaps it with running_ and runs the tasks unlocked, so a
 * task may itself call Post.
 */
#include "engine/net/main_thread_queue.h"

#include <utility>

namespace zz {

MainThreadQueue& MainThreadQueue::Get() {
  // Never destroyed: a worker may still post while the program exits.
  static MainThreadQueue* queue = [] {
    auto* q = new MainThreadQueue();
    q->pending_.reserve(16);
    q->running_.reserve(16);
    Engine::Get().AddSystem(q, kOrder);
    return q;
  }();
  return *queue;
}

void MainThreadQueue::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(task));
  hasPending_.store(true, std::memory_order_release);
}

size_t MainThreadQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

void MainThreadQueue::Drain() {
  // Spares idle frames the lock; a Post that just misses this test is picked up by the next drain.
  if (!hasPending_.load(std::memory_order_acquire)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.swap(pending_);
    hasPending_.store(false, std::memory_order_release);
  }
  for (auto& task : running_) task();
  running_.clear();
}

void MainThreadQueue::OnReset() {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.clear();
  hasPending_.store(false, std::memory_order_release);
}

}  // namespace zz
