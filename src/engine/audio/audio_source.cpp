/*
 * Plays a clip on a main voice, slot 0 of voices_, and short overlapping sounds on the slots after
 * it. A voice with an OpenAL name is heard; one without runs on a silent clock that AdvanceNull
 * moves forward. StateOf hides the difference by asking nullState, stream_ or the OpenAL source,
 * and the public calls branch the same way, with Streams picking out a main voice fed by stream_.
 * AcquireBackend and ReleaseBackend move voices between the two modes. pendingTime_ holds the
 * start position while the main voice is stopped, and Play uses it up.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/stream_voice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace zz {

namespace {
float Unit(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0
bool IsStreamed(const AudioClip* clip) { return clip && clip->streamed(); }
}  // namespace

AudioSource::AudioSource() { AudioDevice::Get().Register(this); }

AudioSource::~AudioSource() { AudioDevice::Get().Unregister(this); }

// --- backend moves ---

void AudioSource::AcquireBackend(bool resumeLoop) {
  const AudioDevice& device = AudioDevice::Get();
  if (device.backend() == AudioBackend::Null) return;
  Voice& main = voices_[0];
  // Decided before the loop, which clears nullState and nullOffset of each voice that gets an
  // OpenAL source.
  const bool resume = resumeLoop && loop_ && main.al == 0 && main.clip && main.nullState == VoiceState::Playing;
  const double resumeAt = main.nullOffset;
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voices_[i];
    if (v.al != 0) continue;
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    // A voice OpenAL cannot give keeps playing on the null backend's rules, unheard.
    if (alGetError() != AL_NO_ERROR || name == 0) continue;
    v.al = name;
    SetNullState(v, VoiceState::Stopped);
    v.nullOffset = 0;
    alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(name, AL_POSITION, 0, 0, 0);
    alSourcef(name, AL_ROLLOFF_FACTOR, 0);
    if (device.directChannels_) alSourcei(name, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcef(name, AL_PITCH, pitch_);
    // A looping source never reports its queued buffers as processed, so a streamed clip must keep
    // AL_LOOPING off or its buffers could not be recycled.
    alSourcei(name, AL_LOOPING, i == 0 && loop_ && !IsStreamed(v.clip) ? AL_TRUE : AL_FALSE);
    if (i == 0 && v.clip && !v.clip->streamed()) alSourcei(name, AL_BUFFER, static_cast<ALint>(v.clip->alBuffer()));
    if (i != 0) v.clip = nullptr;
    ApplyGain(v);
  }
  if (resume && main.al != 0) StartVoice(main, resumeAt);
}

void AudioSource::ReleaseBackend() {
  stream_.reset();  // joins its worker; before its OpenAL source goes
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voices_[i];
    SetNullState(v, VoiceState::Stopped);
    v.nullOffset = 0;
    // One-shots end here for good, while the main voice keeps its clip so that AcquireBackend can
    // attach it again.
    if (i != 0) v.clip = nullptr;
    if (v.al == 0) continue;
    ALuint name = v.al;
    alSourceStop(name);
    alSourcei(name, AL_BUFFER, 0);
    alDeleteSources(1, &name);
    v.al = 0;
  }
  pendingTime_ = 0;
}

void AudioSource::ForgetClip(const AudioClip* clip) {
  // The clip is going: a worker reading its stream lets go of it first.
  if (stream_ && Streams(voices_[0]) && voices_[0].clip == clip) stream_->Stop(true);
  for (Voice& v : voices_) {
    if (v.clip != clip) continue;
    StopVoice(v);
    // OpenAL refuses to delete a buffer that is still attached to a source, so it is detached
    // before the clip goes.
    if (v.al != 0) alSourcei(v.al, AL_BUFFER, 0);
    // Cleared last, because StopVoice reads v.clip through Streams to choose what to stop.
    v.clip = nullptr;
  }
  if (!voices_[0].clip) pendingTime_ = 0;
}

bool AudioSource::Streams(const Voice& v) const { return &v == &voices_[0] && v.al != 0 && IsStreamed(v.clip); }

void AudioSource::PumpStream(bool waitForWorker) {
  if (stream_) stream_->Pump(waitForWorker);
}

void AudioSource::SetNullState(Voice& v, VoiceState state) {
  // Adds the change in playing voices: Stopped to Playing gives 1, Playing to Paused gives -1,
  // Playing to Playing gives 0.
  nullPlaying_ += (state == VoiceState::Playing) - (v.nullState == VoiceState::Playing);
  v.nullState = state;
}

void AudioSource::AdvanceNull(double seconds) {
  if (nullPlaying_ == 0) return;
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voices_[i];
    if (v.al != 0 || v.nullState != VoiceState::Playing) continue;
    const double length = v.clip ? v.clip->length() : 0.0;
    // With a 2 second clip at pitch 2, an offset of 1.5 and a step of 0.5 reach 2.5: a looping
    // main voice wraps to 0.5, any other voice stops and returns to 0.
    v.nullOffset += seconds * pitch_;
    if (v.nullOffset < length) continue;
    if (i == 0 && loop_ && length > 0) {
      v.nullOffset = std::fmod(v.nullOffset, length);
    } else {
      SetNullState(v, VoiceState::Stopped);
      v.nullOffset = 0;
    }
  }
}

// --- voices ---

AudioSource::VoiceState AudioSource::StateOf(const Voice& v) const {
  if (v.al == 0) return v.nullState;
  // The OpenAL state cannot answer for a stream: its source is not playing before the first block
  // arrives or after the queue runs dry, though the voice still counts as playing.
  if (Streams(v)) {
    if (!stream_) return VoiceState::Stopped;
    switch (stream_->state()) {
      case StreamVoice::State::Playing: return VoiceState::Playing;
      case StreamVoice::State::Paused: return VoiceState::Paused;
      case StreamVoice::State::Stopped: return VoiceState::Stopped;
    }
  }
  ALint state = AL_STOPPED;
  alGetSourcei(v.al, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return VoiceState::Playing;
  if (state == AL_PAUSED) return VoiceState::Paused;
  return VoiceState::Stopped;
}

void AudioSource::StopVoice(Voice& v) {
  if (Streams(v)) {
    if (stream_) stream_->Stop();
  } else if (v.al != 0) {
    alSourceStop(v.al);
  }
  SetNullState(v, VoiceState::Stopped);
  v.nullOffset = 0;
}

void AudioSource::StartVoice(Voice& v, double offset) {
  const bool looping = &v == &voices_[0] && loop_;
  const double length = v.clip ? v.clip->length() : 0.0;
  if (length <= 0 || (!looping && offset >= length)) return;  // nothing left to hear
  v.startSerial = ++serial_;
  if (Streams(v)) {
    if (!stream_) stream_ = std::make_unique<StreamVoice>(v.al, v.clip->channels());
    stream_->Start(*v.clip, offset, looping);
  } else if (v.al != 0) {
    // On a source that is not playing, OpenAL keeps the offset and applies it at the next
    // alSourcePlay, hence this order.
    alSourcef(v.al, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    alSourcePlay(v.al);
  } else {
    SetNullState(v, VoiceState::Playing);
    v.nullOffset = offset;
  }
}

void AudioSource::ApplyGain(const Voice& v) const {
  if (v.al != 0) alSourcef(v.al, AL_GAIN, volume_ * v.gainScale);
}

// --- settings ---

void AudioSource::SetClip(const AudioClip* clip) {
  Voice& m = voices_[0];
  // Has to run while m.clip is still the old clip, since that decides whether the stream or the
  // plain source is stopped.
  StopVoice(m);
  if (stream_ && IsStreamed(clip) && stream_->channels() != clip->channels()) stream_.reset();
  m.clip = clip;
  if (m.al != 0) {
    // A streamed clip gets buffer 0, because a source with a single buffer attached does not
    // accept queued ones.
    alSourcei(m.al, AL_BUFFER, clip && !clip->streamed() ? static_cast<ALint>(clip->alBuffer()) : 0);
    alSourcei(m.al, AL_LOOPING, loop_ && !IsStreamed(clip) ? AL_TRUE : AL_FALSE);
  }
  pendingTime_ = 0;
}

void AudioSource::SetVolume(float volume) {
  volume_ = Unit(volume);
  for (const Voice& v : voices_) ApplyGain(v);
}

void AudioSource::SetPitch(float pitch) {
  // std::clamp would hand not-a-number through, as its comparisons are all false, so that case is
  // taken out first.
  pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
  for (const Voice& v : voices_)
    if (v.al != 0) alSourcef(v.al, AL_PITCH, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  // A stream loops by reading on (from its next start); its OpenAL source never loops its queue.
  if (voices_[0].al != 0 && !IsStreamed(voices_[0].clip)) alSourcei(voices_[0].al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// --- main voice ---

void AudioSource::Play() {
  Voice& m = voices_[0];
  if (!isActiveAndEnabled() || !m.clip) return;
  switch (StateOf(m)) {
    case VoiceState::Playing:
      return;
    case VoiceState::Paused:
      if (Streams(m))
        stream_->Resume();
      else if (m.al != 0)
        alSourcePlay(m.al);
      else
        SetNullState(m, VoiceState::Playing);
      return;
    case VoiceState::Stopped: {
      // Used up even if StartVoice declines: SetTime(5) on a stopped, unlooped 3 second clip
      // stores 3, the next Play is silent and the one after starts at 0.
      const double start = pendingTime_;
      pendingTime_ = 0;
      StartVoice(m, start);
      return;
    }
  }
}

void AudioSource::Stop() {
  for (Voice& v : voices_) StopVoice(v);
  pendingTime_ = 0;
}

void AudioSource::Pause() {
  for (Voice& v : voices_) {
    if (StateOf(v) != VoiceState::Playing) continue;
    if (Streams(v))
      stream_->Pause();
    else if (v.al != 0)
      alSourcePause(v.al);
    else
      SetNullState(v, VoiceState::Paused);
  }
}

void AudioSource::UnPause() {
  for (Voice& v : voices_) {
    if (StateOf(v) != VoiceState::Paused) continue;
    if (Streams(v))
      stream_->Resume();
    else if (v.al != 0)
      alSourcePlay(v.al);
    else
      SetNullState(v, VoiceState::Playing);
  }
}

float AudioSource::time() const {
  const Voice& m = voices_[0];
  if (StateOf(m) == VoiceState::Stopped) return static_cast<float>(pendingTime_);
  if (m.al == 0) return static_cast<float>(m.nullOffset);
  if (Streams(m)) return static_cast<float>(stream_->time());
  ALfloat offset = 0;
  alGetSourcef(m.al, AL_SEC_OFFSET, &offset);
  return offset;
}

void AudioSource::SetTime(float seconds) {
  Voice& m = voices_[0];
  double t = seconds >= 0.0f ? seconds : 0.0;  // NaN reads as 0
  const double length = m.clip ? m.clip->length() : 0.0;
  // For a 3 second clip, 7 becomes 1 when looping and 3 otherwise, which the test further down
  // treats as the end.
  if (m.clip) t = loop_ && length > 0 ? std::fmod(t, length) : std::min(t, length);
  if (StateOf(m) == VoiceState::Stopped) {
    pendingTime_ = t;
    return;
  }
  if (!loop_ && t >= length) {
    StopVoice(m);
    pendingTime_ = 0;
    return;
  }
  if (Streams(m)) {
    // Read before Start, which puts the stream back to Playing.
    const bool paused = StateOf(m) == VoiceState::Paused;
    stream_->Start(*m.clip, t, loop_);  // read again from there
    if (paused) stream_->Pause();
  } else if (m.al != 0) {
    alSourcef(m.al, AL_SEC_OFFSET, static_cast<ALfloat>(t));
  } else {
    m.nullOffset = t;
  }
}

// --- one-shots ---

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
  if (!isActiveAndEnabled() || !clip || clip->streamed()) return;
  Voice* chosen = nullptr;
  for (int i = 1; i < kVoices; ++i) {
    Voice& v = voices_[i];
    VoiceState state = StateOf(v);
    // The loop goes on after a free voice is found, so that each paused one-shot is dropped and a
    // later UnPause cannot bring it back.
    if (state == VoiceState::Paused) {
      StopVoice(v);
      state = VoiceState::Stopped;
    }
    if (state == VoiceState::Stopped && !chosen) chosen = &v;
  }
  if (!chosen) {
    chosen = &voices_[1];
    for (int i = 2; i < kVoices; ++i)
      if (voices_[i].startSerial < chosen->startSerial) chosen = &voices_[i];
  }
  Voice& v = *chosen;
  // OpenAL rejects a change of AL_BUFFER on a playing source, so a stolen voice is stopped before
  // it gets the new clip.
  StopVoice(v);
  v.clip = clip;
  v.gainScale = Unit(volumeScale);
  if (v.al != 0) alSourcei(v.al, AL_BUFFER, static_cast<ALint>(clip->alBuffer()));
  ApplyGain(v);
  StartVoice(v, 0);
}

bool AudioSource::isPlaying() const {
  for (const Voice& v : voices_)
    if (StateOf(v) == VoiceState::Playing) return true;
  return false;
}

bool AudioSource::isPaused() const {
  for (const Voice& v : voices_)
    if (StateOf(v) == VoiceState::Paused) return true;
  return false;
}

int AudioSource::playingOneShots() const {
  int n = 0;
  for (int i = 1; i < kVoices; ++i) n += StateOf(voices_[i]) == VoiceState::Playing;
  return n;
}

// --- lifecycle ---

void AudioSource::OnEnable() {
  // Play tests isActiveAndEnabled itself, so the component must already count as enabled when this
  // hook runs.
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace zz
