// SoundBank: every sound of the game, synthesised once at start-up (nothing is loaded from
// disk) and kept as AudioClips for the whole run.
//
//   const SoundBank& bank = SoundBank::Get();        // synthesises on the first call
//   source->PlayOneShot(bank.clip(GameSound::Coin));
//
// The music tracks and the longer sounds are made on worker threads; the clips themselves are
// created on the calling (main) thread.
#pragma once

#include "engine/audio/audio_clip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zz {

// One entry per clip of the audio manager, in its order.
enum class GameSound : uint8_t {
  MainTheme,
  GameTheme,
  Buy,
  PopUpUp,
  PopUpDown,
  StartWin,
  StartLoose,
  Coin,
  CoinGame,
  Win,
  Defeat,
  Revive,
  CannonShot,
  CannonContact,
  Bounce,
  BounceWall,
  PowerUp,
  PowerDown,
  ButtonNormal,
};
inline constexpr int kGameSoundCount = 19;

class SoundBank {
 public:
  static const SoundBank& Get();
  // The same clips by name with no sound in them (they end as soon as they start), made in no
  // time: for runs that play nothing aloud (headless attempts, shots).
  static const SoundBank& Silent();

  const AudioClip* clip(GameSound sound) const { return clips_[static_cast<size_t>(sound)].get(); }
  // The clip's name ("MainTheme", "Coin", ...).
  static std::string_view NameOf(GameSound sound);
  // Seconds the synthesis took.
  double buildSeconds() const { return buildSeconds_; }

  // Synthesises the PCM of every sound (mono, sound::kRate), on `threads` threads (1: here).
  static std::array<std::vector<float>, kGameSoundCount> Synthesise(int threads);

 private:
  explicit SoundBank(bool synthesise);
  std::array<std::unique_ptr<AudioClip>, kGameSoundCount> clips_;
  double buildSeconds_ = 0;
};

}  // namespace zz
