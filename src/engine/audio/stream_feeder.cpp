/*
 * Runs one worker thread that reads blocks of samples from a reader into a ring, which the main
 * thread empties with Front and Pop. Start and Stop only hand over a reader, or null, and raise
 * generation_; the worker takes it up at its next turn. The ring counts as valid only while
 * ringGeneration_ equals generation_, so blocks of an earlier start are hidden at once.
 */
#include "engine/audio/stream_feeder.h"

#include <algorithm>
#include <span>
#include <utility>

namespace zz {

StreamFeeder::StreamFeeder(int channels)
    : channels_(channels), ring_(static_cast<size_t>(kRingBlocks) * kBlockFrames * static_cast<size_t>(channels)) {
  worker_ = std::thread([this] { Work(); });
}

StreamFeeder::~StreamFeeder() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void StreamFeeder::Start(std::unique_ptr<AudioStreamReader> reader, int64_t frames) {
  // Declared outside the locked scope, so the reader is destroyed after the mutex is free.
  std::unique_ptr<AudioStreamReader> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped = std::move(incoming_);  // a start the worker never saw
    incoming_ = std::move(reader);
    incomingFrames_ = frames;
    ++generation_;
  }
  wake_.notify_all();
}

void StreamFeeder::Stop() { Start(nullptr, 0); }

void StreamFeeder::StopAndWait() {
  Stop();
  std::unique_lock lock(mutex_);
  published_.wait(lock, [this] { return released_ == generation_; });
}

const int16_t* StreamFeeder::Front(int* frames) {
  std::lock_guard lock(mutex_);
  if (ringGeneration_ != generation_ || tail_ >= head_) return nullptr;
  const auto slot = static_cast<size_t>(tail_ % kRingBlocks);
  *frames = blockFrames_[slot];
  return ring_.data() + slot * kBlockFrames * static_cast<size_t>(channels_);
}

void StreamFeeder::Pop() {
  {
    std::lock_guard lock(mutex_);
    if (ringGeneration_ != generation_ || tail_ >= head_) return;
    ++tail_;
  }
  wake_.notify_all();
}

bool StreamFeeder::WaitForBlock(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  published_.wait_for(lock, timeout, [this] {
    return ringGeneration_ == generation_ && (tail_ < head_ || ended_);
  });
  return ringGeneration_ == generation_ && tail_ < head_;
}

bool StreamFeeder::finished() {
  std::lock_guard lock(mutex_);
  return ringGeneration_ == generation_ && ended_ && tail_ >= head_;
}

void StreamFeeder::Work() {
  std::unique_ptr<AudioStreamReader> reader;  // touched by this thread alone
  int64_t left = -1;
  bool prepared = false;
  uint64_t mine = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] {
      return quit_ || generation_ != mine || (reader && !ended_ && head_ - tail_ < kRingBlocks);
    });
    if (quit_) break;
    if (generation_ != mine) {
      // A new start (or a stop): the old reader goes, outside the lock.
      std::unique_ptr<AudioStreamReader> old = std::move(reader);
      reader = std::move(incoming_);
      left = incomingFrames_;
      mine = generation_;
      ringGeneration_ = mine;
      head_ = tail_ = 0;
      ended_ = reader == nullptr;
      prepared = false;
      lock.unlock();
      old.reset();
      lock.lock();
      // Set only after the old reader is destroyed, which is what StopAndWait waits for.
      released_ = mine;
      published_.notify_all();
      continue;
    }
    // One bounded step outside the lock: a piece of the preparation or one block.
    const auto slot = static_cast<size_t>(head_ % kRingBlocks);
    lock.unlock();
    int frames = 0;
    if (!prepared) {
      prepared = reader->Prepare();
    } else {
      // A read of 10000 frames gives blocks of 4096, 4096 and 1808; a negative left always asks
      // for a full block.
      frames = left < 0 ? kBlockFrames : static_cast<int>(std::min<int64_t>(left, kBlockFrames));
      const size_t values = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
      // Written without the lock: Front does not hand out this slot until head_ moves past it.
      if (frames > 0) reader->Read(std::span<int16_t>(ring_.data() + slot * kBlockFrames * channels_, values));
    }
    lock.lock();
    // A start or stop that came during the step makes its result worthless, so head_ stays put and
    // the next turn switches readers.
    if (generation_ != mine || !prepared) continue;
    if (frames > 0) {
      blockFrames_[slot] = frames;
      ++head_;
      if (left > 0) left -= frames;
    }
    // An endless read keeps its negative count, so it does not end here.
    if (left == 0) ended_ = true;
    published_.notify_all();
  }
}

}  // namespace zz
