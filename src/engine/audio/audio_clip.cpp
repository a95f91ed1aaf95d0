#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace zz {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)) {
  if ((channels != 1 && channels != 2) || frequency < kMinFrequency || frequency > kMaxFrequency) {
    Log::Error("AudioClip '" + name_ + "': unusable format (" + std::to_string(channels) + " channels, " +
               std::to_string(frequency) + " Hz); the clip stays silent");
    samples.clear();
  } else {
    channels_ = channels;
    frequency_ = frequency;
  }
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels_));
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  samples_ = std::move(samples);
  frames_ = static_cast<int64_t>(samples_.size() / static_cast<size_t>(channels_));
  AudioDevice::Get().Register(this);
}

AudioClip::~AudioClip() { AudioDevice::Get().Unregister(this); }

void AudioClip::Upload() {
  if (buffer_ != 0 || frames_ == 0) return;
  if (samples_.size() * sizeof(float) > static_cast<size_t>(INT32_MAX)) {
    Log::Warning("AudioClip '" + name_ + "': too long for one OpenAL buffer; it plays silent");
    return;
  }
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR || buffer == 0) {
    Log::Warning("AudioClip '" + name_ + "': OpenAL has no buffer for it; it plays silent");
    return;
  }
  const bool stereo = channels_ == 2;
  if (AudioDevice::Get().floatBuffers()) {
    alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, samples_.data(),
                 static_cast<ALsizei>(samples_.size() * sizeof(float)), frequency_);
  } else {
    std::vector<int16_t> pcm(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(samples_[i] * 32767.0f));
    alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), frequency_);
  }
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    Log::Warning("AudioClip '" + name_ + "': OpenAL refused its samples; it plays silent");
    return;
  }
  buffer_ = buffer;
}

void AudioClip::Release() {
  if (buffer_ == 0) return;
  ALuint buffer = buffer_;
  alDeleteBuffers(1, &buffer);
  buffer_ = 0;
}

}  // namespace zz
