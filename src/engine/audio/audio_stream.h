// AudioStream: a sound too long to keep whole, made while it plays. An AudioClip made from a
// stream (AudioClip's stream constructor) plays like any clip on a source's main voice; the
// source reads it ahead on a worker thread into a few OpenAL buffers (stream_feeder.h).
//
//   class Hum : public AudioStream { ... Open(frame) returns a reader that writes the samples ... };
//   auto hum = std::make_unique<AudioClip>("Hum", 1, 44100, frames, std::make_unique<Hum>());
//   source->SetClip(hum.get());  source->SetLoop(true);  source->Play();
//
// A stream is a loop of `frames` sample frames at the clip's rate and channels: a reader goes
// on from the end to the start without a seam. Open and the readers run on worker threads: a
// stream must be safe to open from several threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace zz {

class AudioStreamReader {
 public:
  virtual ~AudioStreamReader() = default;
  // A bounded piece of the work before the first sample (a few milliseconds at most); true
  // once the reader is ready. Lets a feeder that is told to stop leave in good time.
  virtual bool Prepare() = 0;
  // The next out.size() / channels frames, interleaved 16-bit.
  virtual void Read(std::span<int16_t> out) = 0;
};

class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // A reader whose first sample is frame `frame` (0 ... frames - 1) of the loop.
  virtual std::unique_ptr<AudioStreamReader> Open(int64_t frame) const = 0;
};

}  // namespace zz
