// Helpers shared by the audio tests: test tones, a test stream and opening a backend by kind.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/engine.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zz::testing_audio {

// A fresh engine for each test, and the device closed and its capture dropped afterwards.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override {
    Engine::Get().Reset();
    AudioDevice::Get().Close();
    AudioDevice::Get().CaptureTo(nullptr);
  }
};

// A mono sine of `seconds` at `hz`, amplitude `amplitude`.
inline std::unique_ptr<AudioClip> Tone(double seconds, double hz = 440, float amplitude = 0.5f,
                                       int frequency = 44100) {
  std::vector<float> pcm(static_cast<size_t>(seconds * frequency));
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / frequency));
  return std::make_unique<AudioClip>("tone", 1, frequency, std::move(pcm));
}

// Not a whole number of blocks, so loop ends fall inside blocks.
constexpr int64_t kLoopFrames = 10007;

inline float Wave(int64_t frame, double hz, int frequency = 44100, float amplitude = 0.5f) {
  return amplitude *
         static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(frame) / frequency));
}

// A loop of `frames` frames of a sine whose reader takes `prepareSteps` steps to get ready and
// counts the frames it has read.
class SineStream : public AudioStream {
 public:
  explicit SineStream(double hz, int prepareSteps = 1, int64_t frames = kLoopFrames, int frequency = 44100,
                      float amplitude = 0.5f)
      : hz_(hz), prepareSteps_(prepareSteps), frames_(frames), frequency_(frequency), amplitude_(amplitude) {}
  std::unique_ptr<AudioStreamReader> Open(int64_t frame) const override {
    return std::make_unique<Reader>(*this, frame);
  }
  std::vector<float> Whole() const {
    std::vector<float> pcm(static_cast<size_t>(frames_));
    for (int64_t i = 0; i < frames_; ++i) pcm[static_cast<size_t>(i)] = Wave(i, hz_, frequency_, amplitude_);
    return pcm;
  }
  mutable std::atomic<int64_t> framesRead{0};

 private:
  class Reader : public AudioStreamReader {
   public:
    Reader(const SineStream& s, int64_t frame) : s_(s), frame_(frame) {}
    bool Prepare() override { return ++steps_ >= s_.prepareSteps_; }
    void Read(std::span<int16_t> out) override {
      for (int16_t& v : out) {
        v = AudioClip::ToPcm16(Wave(frame_, s_.hz_, s_.frequency_, s_.amplitude_));
        frame_ = (frame_ + 1) % s_.frames_;
      }
      s_.framesRead += static_cast<int64_t>(out.size());
    }

   private:
    const SineStream& s_;
    int64_t frame_;
    int steps_ = 0;
  };
  double hz_;
  int prepareSteps_;
  int64_t frames_;
  int frequency_;
  float amplitude_;
};

// Tone's sound as a streamed clip.
inline std::unique_ptr<AudioClip> StreamedTone(double seconds, double hz = 440, float amplitude = 0.5f,
                                               int frequency = 44100) {
  const auto frames = static_cast<int64_t>(seconds * frequency);
  return std::make_unique<AudioClip>("streamed tone", 1, frequency, frames,
                                     std::make_unique<SineStream>(hz, 1, frames, frequency, amplitude));
}

// Opens the backend a test runs on; OpenAL Soft is told to use no sound card.
inline bool OpenBackend(AudioBackend backend) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  AudioDevice& device = AudioDevice::Get();
  device.Close();
  device.renderEachFrame = true;
  device.CaptureTo(nullptr);
  if (backend == AudioBackend::Loopback) return device.OpenLoopback(44100);
  if (backend == AudioBackend::Device) return device.OpenDefault() == AudioBackend::Device;
  return true;
}

inline std::string BackendName(AudioBackend backend) {
  switch (backend) {
    case AudioBackend::Null: return "Null";
    case AudioBackend::Device: return "Device";
    case AudioBackend::Loopback: return "Loopback";
  }
  return "?";
}

}  // namespace zz::testing_audio
