// StreamVoice: a streamed clip playing on one OpenAL source: a StreamFeeder reads it ahead and
// every frame (Pump) the blocks it has ready go into a queue of kQueueBuffers OpenAL buffers,
// recycled as OpenAL finishes them. Made by AudioSource for its main voice, on an open device.
//
// The source starts sounding when the first blocks are there (a stream opened far into its loop
// takes a moment to get there); until then, and after a stop, it is silent. On the loopback
// device Pump waits for the worker, so what a test renders is the same on every run.
//
// Memory bound: kQueueBuffers OpenAL buffers of StreamFeeder::kBlockFrames frames, and the
// feeder's ring.
#pragma once

#include "engine/audio/stream_feeder.h"

#include <array>
#include <cstdint>

namespace zz {

class AudioClip;

class StreamVoice {
 public:
  enum class State : uint8_t { Stopped, Playing, Paused };
  static constexpr int kQueueBuffers = 4;

  // `source`: the OpenAL source it queues on (its AL_BUFFER is taken over).
  StreamVoice(uint32_t source, int channels);
  ~StreamVoice();
  StreamVoice(const StreamVoice&) = delete;
  StreamVoice& operator=(const StreamVoice&) = delete;

  // Plays `clip` from `seconds` (of the clip), looped or to its end.
  void Start(const AudioClip& clip, double seconds, bool loop);
  // `waitForWorker`: until the worker has let go of the stream (it is about to be destroyed).
  void Stop(bool waitForWorker = false);
  void Pause();
  void Resume();
  State state() const { return state_; }
  int channels() const { return channels_; }
  // Play position, seconds of the clip.
  double time() const;
  // Frame step: recycles played buffers, queues ready blocks, (re)starts the source.
  void Pump(bool waitForWorker);

 private:
  void Unqueue(bool all);

  uint32_t source_;
  int channels_;
  std::array<uint32_t, kQueueBuffers> buffers_{};
  std::array<int, kQueueBuffers> bufferFrames_{};
  int queued_ = 0;     // buffers in the source's queue
  int firstQueued_ = 0;
  int64_t queueStart_ = 0;  // frame of the clip where the queue's first buffer begins
  int64_t clipFrames_ = 0;
  int frequency_ = 44100;
  bool loop_ = false;
  State state_ = State::Stopped;
  StreamFeeder feeder_;
};

}  // namespace zz
