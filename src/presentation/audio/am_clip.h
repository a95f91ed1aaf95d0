// AMClip: one sound of the game with its volume and the way it plays, bound to the AMPlayer
// that plays it.
//
//   AudioManager::instance->Coin.Play();        // now
//   AudioManager::instance->StartWin.Play(0.4f); // after 0.4 s of game time
#pragma once

#include "engine/core/object.h"

#include <cstdint>

namespace zz {

class AudioClip;
class AMPlayer;

enum class AMClipType : int32_t {
  Normal = 0,        // one-shot on the normal source at pitch 1
  Pitched1 = 1,      // one-shot on the pitched source, pitch in [0.99, 1.01)
  Pitched2 = 2,      // [0.98, 1.02)
  Pitched3 = 3,      // [0.97, 1.03)
  Pitched4 = 4,      // [0.96, 1.04)
  Pitched5 = 5,      // [0.95, 1.05)
  Pitched10 = 6,     // [0.9, 1.1)
  SuperPitched = 7,  // one-shot whose pitch climbs while it is repeated within a second
  Music = 8,         // becomes the music track, starting at `time`
  MusicWithTime = 9, // as Music, and resumes where it was left when it comes back
};

struct AMClip {
  const AudioClip* clip = nullptr;
  // Playback volume, 0 ... 1.
  float volume = 1;
  AMClipType type = AMClipType::Normal;
  // SuperPitched: game time (seconds) of the last play. Music, MusicWithTime: start position
  // in the track, seconds.
  float time = 0;
  // SuperPitched: the pitch of the last play (0 before the first).
  float pitchAdd = 0;
  Ref<AMPlayer> amp;

  void Setup(AMPlayer* player);
  // Plays through the bound player; nothing when none is bound (or it is gone).
  void Play();
  // The same after `delay` seconds of game time (music: a silent pause in the cross-fade).
  void Play(float delay);
};

}  // namespace zz
