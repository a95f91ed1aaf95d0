#include "presentation/audio/audio_manager.h"

#include "engine/core/node.h"
#include "presentation/audio/am_player.h"

namespace zz {

std::array<AMClip*, AudioManager::kClipCount> AudioManager::clips() {
  return {&MainTheme, &GameTheme,  &Buy,    &PopUpUp, &PopUpDown,  &StartWin,      &StartLoose,
          &Coin,      &CoinGame,   &Win,    &Defeat,  &Revive,     &CannonShot,    &CannonContact,
          &Bounce,    &BounceWall, &PowerUp, &PowerDown, &ButtonNormal};
}

void AudioManager::Awake() {
  if (instance) return;
  instance = this;
  Node::DontDestroyOnLoad(node());
  amp = node()->AddComponent<AMPlayer>();
  // Bound at once as well, so a caller's Start in this same frame already reaches the player.
  BindClips();
}

void AudioManager::Start() { BindClips(); }

void AudioManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void AudioManager::BindClips() {
  for (AMClip* clip : clips()) clip->Setup(amp);
}

}  // namespace zz
