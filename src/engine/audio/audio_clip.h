// AudioClip: a block of PCM sound, made once at start-up and played by AudioSources.
//
//   std::vector<float> pcm = ...;                      // interleaved, -1 ... 1
//   auto beep = std::make_unique<AudioClip>("Beep", 1, 44100, std::move(pcm));
//   source->PlayOneShot(beep.get());
//
// The samples stay in memory (the null backend and the tests read them); while an OpenAL
// device is open the clip also holds an OpenAL buffer with the same sound, made when the clip
// is created or the device opens, never while a sound plays. A clip must outlive the sources
// that play it; destroying it first stops those sources.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zz {

class AudioClip {
 public:
  // `channels` 1 (mono) or 2 (stereo, interleaved left/right); `frequency` in Hz (8000 ...
  // 192000). Bad arguments give an empty clip and an error in the log. Samples that are not
  // finite become 0 and the rest is clamped to -1 ... 1.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  // Sample frames per second, Hz.
  int frequency() const { return frequency_; }
  // Sample frames (one value per channel each).
  int64_t samples() const { return frames_; }
  // Duration in seconds.
  double length() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  // The interleaved samples, -1 ... 1.
  std::span<const float> data() const { return samples_; }

  // OpenAL buffer name while a device is open and the clip is not empty; 0 otherwise.
  uint32_t alBuffer() const { return buffer_; }

  static constexpr int kMinFrequency = 8000;
  static constexpr int kMaxFrequency = 192000;

 private:
  friend class AudioDevice;
  void Upload();   // makes the OpenAL buffer (current context)
  void Release();  // deletes it

  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  int64_t frames_ = 0;
  std::vector<float> samples_;
  uint32_t buffer_ = 0;
};

}  // namespace zz
