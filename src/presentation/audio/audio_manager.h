// AudioManager: the game's one set of sounds, reachable from anywhere as AudioManager::instance.
//
//   Node* audio = AudioManagerTemplate();         // once, at start-up (splash scene)
//   AudioManager::instance->Bounce.Play();        // anywhere, any scene
//
// The first AudioManager created registers itself, moves its node out of the scenes so it
// survives every load, adds the AMPlayer and binds every clip to it. A second one registers
// nothing and plays nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "presentation/audio/am_clip.h"

#include <array>

namespace zz {

class AMPlayer;

class AudioManager : public Component {
 public:
  static inline Ref<AudioManager> instance;
  AMPlayer* amp = nullptr;

  AMClip MainTheme;      // the start screen's music
  AMClip GameTheme;      // the game screen's music
  AMClip Buy;            // a ball bought with coins
  AMClip PopUpUp;        // a popup opens
  AMClip PopUpDown;      // a popup closes
  AMClip StartWin;       // the start screen after a won level
  AMClip StartLoose;     // the start screen after a lost level
  AMClip Coin;           // a coin picked up; a reward coin reaching the counter
  AMClip CoinGame;       // no caller in the game
  AMClip Win;            // the level is won
  AMClip Defeat;         // the ball is lost
  AMClip Revive;         // the player continues after a loss
  AMClip CannonShot;     // a cannon fires
  AMClip CannonContact;  // a cannon bullet reaches the wall
  AMClip Bounce;         // the ball jumps
  AMClip BounceWall;     // the ball hits a wall
  AMClip PowerUp;        // the super ball switches off
  AMClip PowerDown;      // the super ball switches on
  AMClip ButtonNormal;   // a button is pressed; a store node is touched

  static constexpr int kClipCount = 19;
  // Every clip field, in the order above.
  std::array<AMClip*, kClipCount> clips();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void BindClips();
};

class SoundBank;

// The audio manager's template: a root node "AudioManager" whose clips hold the sounds of
// `bank` (by default the synthesised one, made on the first call) with their volumes and types.
Node* AudioManagerTemplate();
Node* AudioManagerTemplate(const SoundBank& bank);

}  // namespace zz
