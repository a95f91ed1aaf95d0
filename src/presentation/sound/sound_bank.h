// SoundBank: every sound of the game, synthesised (nothing is loaded from disk) and kept as
// AudioClips for the whole run.
//
//   const SoundBank& bank = SoundBank::Get();        // the clips at once; their sounds follow
//   source->PlayOneShot(bank.clip(GameSound::Coin));
//
// Get() returns at once: the short sounds are made on one worker thread, the interface sounds
// first, and each clip takes its samples in at the first frame after they are made (a clip
// played before that plays nothing; the button click is ready within a millisecond or two).
// The two music tracks are streamed clips (music_stream.h): nothing of them is made before they
// play. Memory bound: the short sounds live in OpenAL buffers alone (16-bit mono, about 0.8 MB
// in all); the music holds its scores and stream state (music_stream.h).
#pragma once

#include "engine/audio/audio_clip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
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
  // Get() has been called: some sound of this run has been synthesised or is being made.
  static bool Made();
  // A looping sound of play made on first use (a laser's hum, the super ball's shimmer), named
  // `name`: `synth` makes it, unless the run plays nothing aloud (Silent() was asked for and
  // Get() never), which gets the clip with no sound in it. The caller keeps it for the run.
  static const AudioClip* MakeLoop(std::string name, AudioClip::Maker synth);

  const AudioClip* clip(GameSound sound) const { return clips_[static_cast<size_t>(sound)].get(); }
  // The clip's name ("MainTheme", "Coin", ...).
  static std::string_view NameOf(GameSound sound);
  static bool IsMusic(GameSound sound) { return sound == GameSound::MainTheme || sound == GameSound::GameTheme; }
  // Blocks until every short sound is made and taken in (tests, tools; the game never waits).
  void WaitUntilMade() const;

  // Synthesises the PCM of every sound (mono, sound::kRate; the music as whole loops) on
  // `threads` threads (1: here).
  static std::array<std::vector<float>, kGameSoundCount> Synthesise(int threads);

 private:
  explicit SoundBank(bool synthesise);
  std::array<std::unique_ptr<AudioClip>, kGameSoundCount> clips_;
};

}  // namespace zz
