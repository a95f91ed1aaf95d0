// AudioClip: a sound the sources play, kept in the format it plays: 16-bit, mono or stereo.
//
//   std::vector<float> pcm = ...;                       // interleaved, -1 ... 1
//   auto beep = std::make_unique<AudioClip>("Beep", 1, 44100, std::move(pcm));
//   source->PlayOneShot(beep.get());
//
// Three ways to make one:
//   samples  given now (floats, converted to 16-bit at once);
//   made     by a worker elsewhere: the clip waits for a future of its samples and is silent
//            (0 frames) until AudioDevice's frame step, or WaitForSamples, takes them in; a maker
//            function makes them again for a device opened after the first one;
//   streamed a long loop made while it plays (audio_stream.h); only a source's main voice plays
//            it, a few blocks at a time.
//
// While an OpenAL device is open the samples live in an OpenAL buffer alone: the clip's own copy
// is dropped once the buffer holds it. A clip with no maker that meets a second device plays
// silent there (and says so in the log). A clip must outlive the sources that play it;
// destroying it first stops those sources.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zz {

class AudioStream;

class AudioClip {
 public:
  using Maker = std::vector<float> (*)();

  // `channels` 1 (mono) or 2 (stereo, interleaved left/right); `frequency` in Hz (8000 ...
  // 192000). Bad arguments give an empty clip and an error in the log. Samples that are not
  // finite become 0 and the rest is clamped to -1 ... 1.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
  // Samples still being made (16-bit, already in the clip's format); `remake` makes them again
  // (floats) when a later device needs them (may be null).
  AudioClip(std::string name, int channels, int frequency, std::future<std::vector<int16_t>> samples, Maker remake);
  // A stream of `frames` sample frames, looped or played once.
  AudioClip(std::string name, int channels, int frequency, int64_t frames, std::unique_ptr<AudioStream> stream);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  // Sample frames per second, Hz.
  int frequency() const { return frequency_; }
  // Sample frames (one value per channel each); 0 while the samples are still being made.
  int64_t samples() const { return frames_; }
  // Duration in seconds.
  double length() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  // The clip's own copy of its interleaved samples: empty once they are in an OpenAL buffer,
  // while they are being made, and for a stream.
  std::span<const int16_t> data() const { return pcm_; }
  // The samples have arrived (always true for given samples and streams).
  bool ready() const { return !pending_.valid(); }
  // Blocks until made samples arrive and takes them in (tests, tools; the game never waits).
  void WaitForSamples();

  const AudioStream* stream() const { return stream_.get(); }
  bool streamed() const { return stream_ != nullptr; }

  // OpenAL buffer name while a device is open and the clip is a non-empty resident one; 0 otherwise.
  uint32_t alBuffer() const { return buffer_; }

  // One sample as the clip keeps it: clamped, scaled to 16 bits, rounded; not a number reads as 0.
  static int16_t ToPcm16(float sample);

  static constexpr int kMinFrequency = 8000;
  static constexpr int kMaxFrequency = 192000;

 private:
  friend class AudioDevice;
  bool SetFormat(int channels, int frequency);
  void TakeSamples(std::vector<int16_t> pcm);
  bool TakeSamplesIfReady();  // false while still pending
  void Upload();   // makes the OpenAL buffer (current context)
  void Release();  // deletes it

  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  int64_t frames_ = 0;
  std::vector<int16_t> pcm_;
  std::future<std::vector<int16_t>> pending_;
  Maker remake_ = nullptr;
  std::unique_ptr<AudioStream> stream_;
  uint32_t buffer_ = 0;
};

}  // namespace zz
