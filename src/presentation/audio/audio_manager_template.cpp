#include "engine/core/node.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/sound/sound_bank.h"

namespace zz {

namespace {

struct ClipSetting {
  GameSound sound;
  AMClip AudioManager::*field;
  AMClipType type;
  float volume;
};

// The mix: music sits under the effects (its level is in the samples, so it plays at volume 1);
// interface sounds are the quietest; repeated play-field sounds get a pitch spread so they never
// sound mechanical, and the coin climbs while a chain of coins is collected.
constexpr ClipSetting kSettings[] = {
    {GameSound::MainTheme, &AudioManager::MainTheme, AMClipType::MusicWithTime, 1.0f},
    {GameSound::GameTheme, &AudioManager::GameTheme, AMClipType::Music, 1.0f},
    {GameSound::Buy, &AudioManager::Buy, AMClipType::Normal, 0.9f},
    {GameSound::PopUpUp, &AudioManager::PopUpUp, AMClipType::Normal, 0.7f},
    {GameSound::PopUpDown, &AudioManager::PopUpDown, AMClipType::Normal, 0.7f},
    {GameSound::StartWin, &AudioManager::StartWin, AMClipType::Normal, 0.9f},
    {GameSound::StartLoose, &AudioManager::StartLoose, AMClipType::Normal, 0.8f},
    {GameSound::Coin, &AudioManager::Coin, AMClipType::SuperPitched, 0.8f},
    {GameSound::CoinGame, &AudioManager::CoinGame, AMClipType::Pitched3, 0.8f},
    {GameSound::Win, &AudioManager::Win, AMClipType::Normal, 1.0f},
    {GameSound::Defeat, &AudioManager::Defeat, AMClipType::Normal, 0.9f},
    {GameSound::Revive, &AudioManager::Revive, AMClipType::Normal, 0.9f},
    {GameSound::CannonShot, &AudioManager::CannonShot, AMClipType::Pitched5, 0.8f},
    {GameSound::CannonContact, &AudioManager::CannonContact, AMClipType::Pitched10, 0.7f},
    {GameSound::Bounce, &AudioManager::Bounce, AMClipType::Pitched5, 0.8f},
    {GameSound::BounceWall, &AudioManager::BounceWall, AMClipType::Pitched10, 0.7f},
    {GameSound::PowerUp, &AudioManager::PowerUp, AMClipType::Normal, 0.8f},
    {GameSound::PowerDown, &AudioManager::PowerDown, AMClipType::Normal, 0.8f},
    {GameSound::ButtonNormal, &AudioManager::ButtonNormal, AMClipType::Normal, 0.7f},
};
static_assert(std::size(kSettings) == AudioManager::kClipCount);

}  // namespace

Node* AudioManagerTemplate() { return AudioManagerTemplate(SoundBank::Get()); }

Node* AudioManagerTemplate(const SoundBank& bank) {
  Node* node = Node::Create("AudioManager");
  auto* manager = node->AddComponent<AudioManager>();
  for (const ClipSetting& s : kSettings) {
    AMClip& clip = manager->*s.field;
    clip.clip = bank.clip(s.sound);
    clip.type = s.type;
    clip.volume = s.volume;
  }
  return node;
}

}  // namespace zz
