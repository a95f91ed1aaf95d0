// AMPlayer: plays the game's AMClips on five audio sources of its node: one-shots at pitch 1,
// one-shots with a random pitch spread, a climbing pitch for sounds repeated in quick
// succession, and music that cross-fades from track to track. The sources are separate so a
// pitch set for one kind of sound never bends another kind still ringing.
//
//   AMPlayer* amp = node->AddComponent<AMPlayer>();   // makes its sources
//   clip.Setup(amp);  clip.Play();                    // dispatches on clip.type
//
// It follows the player's two mute switches: read from DataManager before the first frame,
// then through DataManager::OnSoundMuteChanged and OnMusicMuteChanged while enabled. Waits and
// fades run in game time (delays are scaled seconds; fades step by Time::deltaTime()).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <array>

namespace zz {

class AudioClip;
struct AMClip;

class AMPlayer : public Component {
 public:
  bool sMute = false;  // sounds are muted
  bool mMute = false;  // music is muted
  Ref<AudioSource> musicSource;              // looping
  Ref<AudioSource> soundSourceNormal;        // Normal one-shots
  Ref<AudioSource> soundSourcePitched;       // Pitched1 ... Pitched10 one-shots
  Ref<AudioSource> soundSourceSuperPitched;  // SuperPitched one-shots
  Ref<AudioSource> soundSourceCoin;          // made with the others; nothing plays on it
  AMClip* activeMusic = nullptr;             // the clip that is the music track, or none
  // Pitch spreads of Pitched1 ... Pitched10.
  std::array<float, 6> pitchStrength = {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.1f};

  // Seconds each music fade (out, then in) takes.
  static constexpr float kMusicFadeSeconds = 0.5f;
  // Seconds within which a repeat of a SuperPitched clip climbs, and the climb per repeat.
  static constexpr float kSuperPitchWindow = 1.0f;
  static constexpr float kSuperPitchStep = 0.02f;

  void PlayClip(AMClip& clip);
  // The same dispatch, the sound after `delay` scaled seconds; a music clip's delay becomes the
  // silent pause of its cross-fade. A SuperPitched pitch is worked out now, not when it sounds.
  void PlayClip(AMClip& clip, float delay);

  // Volumes 0 ... 1; `pitch` of PlaySoundPitched is the spread around 1.
  void PlaySoundNormal(const AudioClip* clip, float volume);
  void PlaySoundPitched(const AudioClip* clip, float volume, float pitch);
  void PlaySoundSuperPitched(const AudioClip* clip, float volume, float pitch);
  // After `delay` scaled seconds; whether sounds are muted is asked then.
  void PlaySoundNormalWithDelay(const AudioClip* clip, float volume, float delay);
  void PlaySoundPitchedWithDelay(const AudioClip* clip, float volume, float pitch, float delay);
  void PlaySoundSuperPitchedWithDelay(const AudioClip* clip, float volume, float pitch, float delay);

  // Cross-fades to `to` (out over 0.5 s, a pause of `delay` s, in over 0.5 s), starting it at
  // to.time; a MusicWithTime track being replaced keeps its position in its `time`.
  void ChangeMusicTo(AMClip& to, float delay);
  // Volume to 0 at once, then from `from` to `to` over `speed` seconds.
  void MusicVolumeTo(float from, float to, float speed);
  // Muting pauses the music; unmuting plays it and fades the volume from 0 to 1 over 1 s.
  void MuteMusic(bool mute);
  // Takes DataManager's sound-mute flag; muting pauses the normal and pitched sources (the
  // super-pitched one lets its sound finish). Unmuting resumes nothing.
  void MuteSound();

  // The pitch the super-pitch rule gives `clip` now, recording the play in the clip.
  static float NextSuperPitch(AMClip& clip);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class SoundKind { Normal, Pitched, SuperPitched };
  void PlaySound(SoundKind kind, const AudioClip* clip, float volume, float pitch);
  Routine PlaySoundLater(SoundKind kind, const AudioClip* clip, float volume, float pitch, float delay);
  Routine ChangeMusic(const AudioClip* track, float volume, float startTime, float pause, float fadeSeconds);
  Routine MusicVolume(float from, float to, float seconds);

  Event<>::Token soundMuteToken_ = 0;
  Event<bool>::Token musicMuteToken_ = 0;
};

}  // namespace zz
