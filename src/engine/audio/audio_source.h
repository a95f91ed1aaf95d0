// AudioSource: a component that plays AudioClips, not placed in space (every sound is heard
// the same wherever its node is).
//
//   AudioSource* music = node->AddComponent<AudioSource>();
//   music->SetClip(theme);  music->SetLoop(true);  music->SetTime(12.0f);  music->Play();
//   music->SetVolume(0.5f);  music->Pause();  music->Play();   // resumes where it paused
//   AudioSource* sfx = node->AddComponent<AudioSource>();
//   sfx->SetPitch(1.04f);  sfx->PlayOneShot(coin, 0.8f);       // overlaps earlier one-shots
//
// A source has one main voice (its clip, looping or not, with a play position) and a few
// one-shot voices, so quick repeats of a sound overlap instead of cutting each other off. The
// source's volume and pitch apply to all of its voices, including sounds still ringing. All
// OpenAL objects are made when the source is created, so playing never allocates.
//
// Play position (`time`) is in seconds of the clip: at pitch 2 it advances two seconds per
// second. Sounds play in real time whatever the game's time scale.
//
// A streamed clip (audio_stream.h) plays on the main voice only, read ahead on a worker thread
// while it plays; it starts sounding when its first blocks are ready. One-shots of a streamed
// clip play nothing.
//
// Disabling the component (or deactivating its node) stops it; enabling it plays the clip when
// playOnAwake is set. A disabled source ignores Play and PlayOneShot.
#pragma once

#include "engine/core/component.h"

#include <array>
#include <cstdint>
#include <memory>

namespace zz {

class AudioClip;
class StreamVoice;

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  // --- settings ---
  const AudioClip* clip() const { return voices_[0].clip; }
  // Stops the main voice and makes `clip` its sound (null: none); the play position goes to 0.
  void SetClip(const AudioClip* clip);
  // 0 ... 1 (values outside are clamped; not-a-number reads as 0).
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Playback speed ratio, kMinPitch ... kMaxPitch (clamped; not-a-number reads as 1).
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  // Plays the clip when the component becomes enabled.
  bool playOnAwake = false;

  // --- the main voice ---
  // Starts the clip from `time`; resumes a paused source; a playing source carries on.
  void Play();
  // Stops every voice; the play position goes to 0.
  void Stop();
  // Holds every voice where it is (one-shots included).
  void Pause();
  // Resumes every paused voice.
  void UnPause();
  // Play position of the main voice in seconds of the clip, 0 ... length.
  float time() const;
  // Moves the play position (seconds; clamped to the clip; wrapped when looping). On a stopped
  // source it is where the next Play starts.
  void SetTime(float seconds);

  // --- one-shots ---
  // Plays `clip` once at volume x volumeScale (0 ... 1), beside whatever already sounds. Paused
  // one-shots are dropped first; with every voice busy the oldest one-shot gives way.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);

  // Any voice sounding (main or one-shot).
  bool isPlaying() const;
  // The main voice or a one-shot is held by Pause.
  bool isPaused() const;
  // One-shots sounding now.
  int playingOneShots() const;

  static constexpr int kOneShotVoices = 6;
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 16.0f;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioDevice;
  enum class VoiceState : uint8_t { Stopped, Playing, Paused };
  struct Voice {
    uint32_t al = 0;                 // OpenAL source name; 0 on the null backend
    const AudioClip* clip = nullptr;
    float gainScale = 1;             // one-shot volume scale
    uint64_t startSerial = 0;        // order of starts, for voice stealing
    VoiceState nullState = VoiceState::Stopped;  // null backend only
    double nullOffset = 0;                       // null backend only, seconds
  };
  static constexpr int kVoices = 1 + kOneShotVoices;

  VoiceState StateOf(const Voice& v) const;
  // Every change of a voice's nullState goes through here, so AdvanceNull can skip a source
  // with nothing playing on the null backend (most of them, most of the time).
  void SetNullState(Voice& v, VoiceState state);
  void StopVoice(Voice& v);
  void StartVoice(Voice& v, double offset);
  void ApplyGain(const Voice& v) const;
  // Backend moves (AudioDevice).
  // `resumeLoop`: a looping main voice playing on the null backend carries on where it is.
  void AcquireBackend(bool resumeLoop);
  void ReleaseBackend();
  void AdvanceNull(double seconds);
  void ForgetClip(const AudioClip* clip);
  // Frame step of a streamed main voice (AudioDevice).
  void PumpStream(bool waitForWorker);
  // The main voice plays a streamed clip on OpenAL.
  bool Streams(const Voice& v) const;

  std::array<Voice, kVoices> voices_{};
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  double pendingTime_ = 0;  // where a stopped main voice starts
  uint64_t serial_ = 0;
  int nullPlaying_ = 0;  // voices whose nullState is Playing
  std::unique_ptr<StreamVoice> stream_;  // made on the first streamed play on OpenAL
};

}  // namespace zz
