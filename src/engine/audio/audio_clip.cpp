/*
 * Turns samples that are given, made by a worker or streamed into a clip, and moves resident ones
 * into an OpenAL buffer. Each constructor checks the format first and registers with AudioDevice
 * last, because registering may upload the clip at once. From then on the device drives it:
 * TakeSamplesIfReady until the worker is done, Upload when a backend opens, Release before it
 * closes. frames_ outlives the samples in pcm_, so the length stays known after an upload.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

namespace zz {

// lround takes halves away from zero: 0.5 gives 16383.5 and so 16384, while -1 gives -32767, so
// -32768 is not produced. Infinities become 0 too, not full scale.
int16_t AudioClip::ToPcm16(float sample) {
  const float s = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
  return static_cast<int16_t>(std::lround(s * 32767.0f));
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)) {
  if (!SetFormat(channels, frequency)) samples.clear();
  std::vector<int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), ToPcm16);
  TakeSamples(std::move(pcm));
  AudioDevice::Get().Register(this);
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::future<std::vector<int16_t>> samples,
                     Maker remake)
    : name_(std::move(name)), remake_(remake) {
  if (SetFormat(channels, frequency)) pending_ = std::move(samples);
  AudioDevice::Get().Register(this);
}

AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t frames, std::unique_ptr<AudioStream> stream)
    : name_(std::move(name)) {
  if (SetFormat(channels, frequency) && stream && frames > 0) {
    stream_ = std::move(stream);
    frames_ = frames;
  }
  AudioDevice::Get().Register(this);
}

AudioClip::~AudioClip() { AudioDevice::Get().Unregister(this); }

bool AudioClip::SetFormat(int channels, int frequency) {
  if ((channels != 1 && channels != 2) || frequency < kMinFrequency || frequency > kMaxFrequency) {
    Log::Error("AudioClip '" + name_ + "': unusable format (" + std::to_string(channels) + " channels, " +
               std::to_string(frequency) + " Hz); the clip stays silent");
    return false;
  }
  channels_ = channels;
  frequency_ = frequency;
  return true;
}

void AudioClip::TakeSamples(std::vector<int16_t> pcm) {
  // Drops a last incomplete frame: 5 stereo samples become 4, which makes 2 frames.
  pcm.resize(pcm.size() - pcm.size() % static_cast<size_t>(channels_));
  frames_ = static_cast<int64_t>(pcm.size() / static_cast<size_t>(channels_));
  pcm_ = std::move(pcm);
}

bool AudioClip::TakeSamplesIfReady() {
  if (!pending_.valid()) return true;
  if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  try {
    // get() leaves pending_ invalid even when it throws, so a failed clip counts as ready with 0
    // frames and is not polled again.
    TakeSamples(pending_.get());
  } catch (const std::exception& e) {
    Log::Warning("AudioClip '" + name_ + "': its samples could not be made (" + e.what() + "); it plays silent");
  }
  return true;
}

void AudioClip::WaitForSamples() {
  if (!pending_.valid()) return;
  pending_.wait();
  // Goes through the device, so that the clip also leaves its waiting list and is uploaded if a
  // backend is open.
  AudioDevice::Get().TakeReadyClips();
}

void AudioClip::Upload() {
  if (buffer_ != 0 || stream_ || !ready() || frames_ == 0) return;
  // Frames without samples mean that an earlier upload dropped them. The maker runs here, on the
  // calling thread.
  if (pcm_.empty()) {
    if (!remake_) {
      Log::Warning("AudioClip '" + name_ + "': its samples went to an earlier device; it plays silent on this one");
      return;
    }
    std::vector<float> samples = remake_();
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), ToPcm16);
    TakeSamples(std::move(pcm));
    if (frames_ == 0) return;
  }
  if (pcm_.size() * sizeof(int16_t) > static_cast<size_t>(INT32_MAX)) {
    Log::Warning("AudioClip '" + name_ + "': too long for one OpenAL buffer; it plays silent");
    return;
  }
  // Clears an older error, so that the check below sees only this call's.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR || buffer == 0) {
    Log::Warning("AudioClip '" + name_ + "': OpenAL has no buffer for it; it plays silent");
    return;
  }
  alBufferData(buffer, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
               static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), frequency_);
  // pcm_ is kept on this path, so a later device can try again.
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    Log::Warning("AudioClip '" + name_ + "': OpenAL refused its samples; it plays silent");
    return;
  }
  buffer_ = buffer;
  std::vector<int16_t>().swap(pcm_);  // the buffer holds them now
}

void AudioClip::Release() {
  if (buffer_ == 0) return;
  ALuint buffer = buffer_;
  alDeleteBuffers(1, &buffer);
  buffer_ = 0;
}

}  // namespace zz
