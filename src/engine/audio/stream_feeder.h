// StreamFeeder: reads an AudioStream ahead on its own worker thread into a small ring of blocks,
// for a source that queues them into OpenAL buffers on the main thread.
//
//   StreamFeeder feeder(1);                                  // mono; starts the worker
//   feeder.Start(clip.stream()->Open(frame), frames);         // or -1: on and on (a loop)
//   while (const int16_t* block = feeder.Front(&n)) { ...queue n frames...; feeder.Pop(); }
//   feeder.Stop();                                            // the worker drops the reader
//
// Start and Stop never wait: the worker notices between two bounded steps and drops what it had
// (blocks of an earlier start are never handed out). StopAndWait waits for that; the destructor
// stops and joins the worker.
//
// Memory bound: kRingBlocks blocks of kBlockFrames frames (64 KB of 16-bit mono), plus the
// reader the worker holds.
#pragma once

#include "engine/audio/audio_stream.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zz {

class StreamFeeder {
 public:
  static constexpr int kBlockFrames = 4096;
  static constexpr int kRingBlocks = 8;

  explicit StreamFeeder(int channels);
  ~StreamFeeder();
  StreamFeeder(const StreamFeeder&) = delete;
  StreamFeeder& operator=(const StreamFeeder&) = delete;

  // Reads `reader` from its first frame: `frames` frames in all, or without end when < 0.
  void Start(std::unique_ptr<AudioStreamReader> reader, int64_t frames);
  // Reads nothing more; what was read is dropped.
  void Stop();
  // The same, and waits (one bounded step at most) until the worker has let go of its reader:
  // for a stream about to be destroyed.
  void StopAndWait();

  // Main thread. The oldest block read and not yet taken (its frame count in `frames`), or null.
  // It stays valid until Pop, Start or Stop.
  const int16_t* Front(int* frames);
  void Pop();
  // Waits until Front has a block or the read has ended, at most `timeout`; true for a block.
  bool WaitForBlock(std::chrono::milliseconds timeout);
  // The bounded read of the last Start has been read to its end and every block taken.
  bool finished();

 private:
  void Work();

  const int channels_;
  std::mutex mutex_;
  std::condition_variable wake_;       // the worker: a start, a stop, room in the ring, quit
  std::condition_variable published_;  // the main thread: a block, or the end
  // Guarded by mutex_.
  std::unique_ptr<AudioStreamReader> incoming_;  // handed over by Start
  int64_t incomingFrames_ = -1;
  uint64_t generation_ = 0;  // bumped by every Start and Stop
  uint64_t ringGeneration_ = 0;  // the start the ring's blocks belong to
  uint64_t released_ = 0;        // the worker holds no reader of a start before this one
  int64_t head_ = 0;  // blocks written
  int64_t tail_ = 0;  // blocks taken
  bool ended_ = false;
  bool quit_ = false;
  std::vector<int16_t> ring_;
  int blockFrames_[kRingBlocks] = {};
  std::thread worker_;
};

}  // namespace zz
