// Helpers shared by the audio tests: test tones and opening a backend by kind.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zz::testing_audio {

// A mono sine of `seconds` at `hz`, amplitude `amplitude`.
inline std::unique_ptr<AudioClip> Tone(double seconds, double hz = 440, float amplitude = 0.5f,
                                       int frequency = 44100) {
  std::vector<float> pcm(static_cast<size_t>(seconds * frequency));
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / frequency));
  return std::make_unique<AudioClip>("tone", 1, frequency, std::move(pcm));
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
