/*
 * Turns AMClip requests into playback on the node's audio sources. PlayClip picks a route by clip
 * type: sounds, at once or after a waiting routine, end in PlaySound, which drops them while
 * muted, and music goes through ChangeMusicTo into the ChangeMusic routine. Music fades and mute
 * changes share musicSource and its volume. The mute flags are read in Start and then kept current
 * by DataManager's events.
 */
#include "presentation/audio/am_player.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "persistence/data_manager.h"
#include "persistence/random_helper.h"
#include "presentation/audio/am_clip.h"

#include <algorithm>

namespace zz {

namespace {
// The share of a fade that is done: 0.25 s of 0.5 s is 0.5. A long last frame is capped at 1, and
// a zero duration counts as finished instead of dividing by zero.
float Progress(float t, float seconds) { return seconds > 0 ? std::clamp(t / seconds, 0.0f, 1.0f) : 1.0f; }
}  // namespace

void AMPlayer::Awake() {
  Node* n = node();
  musicSource = n->AddComponent<AudioSource>();
  soundSourceNormal = n->AddComponent<AudioSource>();
  soundSourcePitched = n->AddComponent<AudioSource>();
  soundSourceSuperPitched = n->AddComponent<AudioSource>();
  soundSourceCoin = n->AddComponent<AudioSource>();
  musicSource->SetLoop(true);
}

void AMPlayer::Start() {
  // The DataManager must exist by now, as it is used unchecked.
  DataManager* dm = DataManager::instance();
  sMute = dm->soundMute;
  mMute = dm->musicMute;
  // Even when unmuted this has an effect: it plays the music source and starts the one-second
  // fade-in.
  MuteMusic(mMute);
}

void AMPlayer::OnEnable() {
  // The sound event carries no value, so MuteSound reads the flag itself. Both handlers capture
  // this, so OnDisable has to remove them by token.
  soundMuteToken_ = DataManager::OnSoundMuteChanged.Add([this] { MuteSound(); });
  musicMuteToken_ = DataManager::OnMusicMuteChanged.Add([this](bool mute) { MuteMusic(mute); });
}

void AMPlayer::OnDisable() {
  DataManager::OnSoundMuteChanged.Remove(soundMuteToken_);
  DataManager::OnMusicMuteChanged.Remove(musicMuteToken_);
  soundMuteToken_ = 0;
  musicMuteToken_ = 0;
}

// --- dispatch ---

float AMPlayer::NextSuperPitch(AMClip& clip) {
  const float now = Time::time();
  // A clip never played before starts the climb at 1, however early in the run it comes.
  const bool climbing = clip.pitchAdd > 0 && now < clip.time + kSuperPitchWindow;
  // Each repeat builds on the last pitch, without an upper limit: plays at 10, 10.5 and 10.9 s get
  // 1, 1.02 and 1.04. The window counts from the latest play, and a gap of a full second or more
  // restarts at 1.
  const float pitch = climbing ? clip.pitchAdd + kSuperPitchStep : 1.0f;
  clip.time = now;
  clip.pitchAdd = pitch;
  return pitch;
}

void AMPlayer::PlayClip(AMClip& clip) {
  switch (clip.type) {
    case AMClipType::Normal:
      PlaySoundNormal(clip.clip, clip.volume);
      return;
    case AMClipType::Pitched1:
    case AMClipType::Pitched2:
    case AMClipType::Pitched3:
    case AMClipType::Pitched4:
    case AMClipType::Pitched5:
    case AMClipType::Pitched10:
      // Relies on Pitched1 to Pitched10 being the consecutive values 1 to 6, which map to indexes
      // 0 to 5; Pitched10 takes index 5, a spread of 0.1.
      PlaySoundPitched(clip.clip, clip.volume, pitchStrength[static_cast<size_t>(clip.type) - 1]);
      return;
    case AMClipType::SuperPitched:
      // The pitch is worked out before PlaySound looks at the mute flag, so muted plays also
      // advance the climb.
      PlaySoundSuperPitched(clip.clip, clip.volume, NextSuperPitch(clip));
      return;
    case AMClipType::Music:
    case AMClipType::MusicWithTime:
      ChangeMusicTo(clip, 0);
      return;
  }
}

void AMPlayer::PlayClip(AMClip& clip, float delay) {
  switch (clip.type) {
    case AMClipType::Normal:
      PlaySoundNormalWithDelay(clip.clip, clip.volume, delay);
      return;
    case AMClipType::Pitched1:
    case AMClipType::Pitched2:
    case AMClipType::Pitched3:
    case AMClipType::Pitched4:
    case AMClipType::Pitched5:
    case AMClipType::Pitched10:
      PlaySoundPitchedWithDelay(clip.clip, clip.volume, pitchStrength[static_cast<size_t>(clip.type) - 1], delay);
      return;
    case AMClipType::SuperPitched:
      PlaySoundSuperPitchedWithDelay(clip.clip, clip.volume, NextSuperPitch(clip), delay);
      return;
    case AMClipType::Music:
    case AMClipType::MusicWithTime:
      ChangeMusicTo(clip, delay);
      return;
  }
}

// --- sounds ---

void AMPlayer::PlaySound(SoundKind kind, const AudioClip* clip, float volume, float pitch) {
  // A muted sound is dropped, not held back for later.
  if (sMute) return;
  switch (kind) {
    case SoundKind::Normal:
      if (AudioSource* s = soundSourceNormal.get()) s->PlayOneShot(clip, volume);
      return;
    case SoundKind::Pitched:
      if (AudioSource* s = soundSourcePitched.get()) {
        // Here pitch is a spread, so 0.05 picks a value between 0.95 and 1.05; in the
        // super-pitched case below it is the pitch itself.
        s->SetPitch(RandomHelper::SystemRandom(1 - pitch, 1 + pitch));
        s->PlayOneShot(clip, volume);
      }
      return;
    case SoundKind::SuperPitched:
      if (AudioSource* s = soundSourceSuperPitched.get()) {
        s->SetPitch(pitch);
        s->PlayOneShot(clip, volume);
      }
      return;
  }
}

void AMPlayer::PlaySoundNormal(const AudioClip* clip, float volume) { PlaySound(SoundKind::Normal, clip, volume, 0); }

void AMPlayer::PlaySoundPitched(const AudioClip* clip, float volume, float pitch) {
  PlaySound(SoundKind::Pitched, clip, volume, pitch);
}

void AMPlayer::PlaySoundSuperPitched(const AudioClip* clip, float volume, float pitch) {
  PlaySound(SoundKind::SuperPitched, clip, volume, pitch);
}

// Holds its own copies of the volume and pitch, so later changes to the AMClip do not reach a
// waiting sound. The AudioClip is only pointed to and must outlive the delay.
Routine AMPlayer::PlaySoundLater(SoundKind kind, const AudioClip* clip, float volume, float pitch, float delay) {
  co_await Wait(delay);
  PlaySound(kind, clip, volume, pitch);
}

void AMPlayer::PlaySoundNormalWithDelay(const AudioClip* clip, float volume, float delay) {
  StartRoutine(PlaySoundLater(SoundKind::Normal, clip, volume, 0, delay));
}

void AMPlayer::PlaySoundPitchedWithDelay(const AudioClip* clip, float volume, float pitch, float delay) {
  StartRoutine(PlaySoundLater(SoundKind::Pitched, clip, volume, pitch, delay));
}

void AMPlayer::PlaySoundSuperPitchedWithDelay(const AudioClip* clip, float volume, float pitch, float delay) {
  StartRoutine(PlaySoundLater(SoundKind::SuperPitched, clip, volume, pitch, delay));
}

// --- music ---

void AMPlayer::ChangeMusicTo(AMClip& to, float delay) {
  // The position is saved before to.time is read below, so asking again for the current
  // MusicWithTime clip resumes it where it is.
  if (activeMusic && activeMusic->type == AMClipType::MusicWithTime && musicSource)
    activeMusic->time = musicSource->time();
  StartRoutine(ChangeMusic(to.clip, to.volume, to.time, delay, kMusicFadeSeconds));
  // Only the address is kept, and the next change reads and may write through it, so the clip must
  // live at least that long.
  activeMusic = &to;
}

Routine AMPlayer::ChangeMusic(const AudioClip* track, float volume, float startTime, float pause, float fadeSeconds) {
  // The source is looked up again after every wait: a destroyed one ends the sequence.
  if (!musicSource) co_return;
  // Fading from the present volume avoids a jump when the music is not at full level.
  const float from = musicSource->volume();
  for (float t = 0; t < fadeSeconds;) {
    // Time is added before the volume is set, so the first step already moves: from 1, with frames
    // of 0.125 s and a 0.5 s fade, the volumes are 0.75, 0.5, 0.25 and 0.
    t += Time::deltaTime();
    musicSource->SetVolume(from + (0 - from) * Progress(t, fadeSeconds));
    co_await NextFrame();
    if (!musicSource) co_return;
  }
  if (pause > 0) {
    co_await Wait(pause);
    if (!musicSource) co_return;
  }
  // The clip goes in first so that the start time applies to the new track.
  musicSource->SetClip(track);
  musicSource->SetTime(startTime);
  // While muted the track is only made ready; MuteMusic(false) plays it later.
  if (!mMute) musicSource->Play();
  for (float t = 0; t < fadeSeconds;) {
    t += Time::deltaTime();
    musicSource->SetVolume(volume * Progress(t, fadeSeconds));
    co_await NextFrame();
    if (!musicSource) co_return;
  }
  // Sets the final volume even when fadeSeconds is 0 and both loops are skipped.
  musicSource->SetVolume(volume);
}

// The speed argument is used as a duration in seconds, so a larger value fades more slowly.
void AMPlayer::MusicVolumeTo(float from, float to, float speed) { StartRoutine(MusicVolume(from, to, speed)); }

Routine AMPlayer::MusicVolume(float from, float to, float seconds) {
  if (!musicSource) co_return;
  musicSource->SetVolume(0);
  for (float t = 0; t < seconds;) {
    t += Time::deltaTime();
    musicSource->SetVolume(from + (to - from) * Progress(t, seconds));
    co_await NextFrame();
    if (!musicSource) co_return;
  }
  musicSource->SetVolume(to);
}

void AMPlayer::MuteMusic(bool mute) {
  // Recorded even without a source, because ChangeMusic reads the flag when its new track is due
  // to start.
  mMute = mute;
  AudioSource* source = musicSource.get();
  if (!source) return;
  if (mute) {
    source->Pause();
  } else {
    source->Play();
    MusicVolumeTo(0, 1, 1);
  }
}

void AMPlayer::MuteSound() {
  sMute = DataManager::instance()->soundMute;
  if (!sMute) return;
  // Pausing deals with sounds already playing; those still waiting in PlaySoundLater meet the flag
  // when their delay ends.
  if (AudioSource* s = soundSourceNormal.get()) s->Pause();
  if (AudioSource* s = soundSourcePitched.get()) s->Pause();
}

}  // namespace zz
