// What the game loop needs of the screens above it: the HUD, the continue offer and the scene
// cover. Gameplay sits below the screens, so it talks to them through these small interfaces;
// the game scene's builder links each one to the real widget (src/screens/game_scene.cpp), and
// tests link them to recorders.
//
//   gc->gui = &hudLink;     // UpdateProgress, AnimCoinBar, MakeCoin, FlashRevive
//   gc->cc = &offerLink;    // Show (the popup appears), and its two outcome events
//   gc->gs = &coverLink;    // JustClose, OpenSplash, CloseSplash
//
// Any of them may be left null: that part of the screen is simply absent (tools, headless
// level tests), and the game plays on without it.
#pragma once

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace zz {

class Floor;
class GameController;
class Obstacle;

// The in-game HUD.
class GameHud {
 public:
  virtual ~GameHud() = default;
  // `percent`: the ball's height over the level's top (any value; the HUD clamps it).
  virtual void UpdateProgress(float percent) = 0;
  // `ammount`: the super ball charge, 1 or more is full.
  virtual void AnimCoinBar(float ammount) = 0;
  // `screenPos`: the picked coin's position in screen pixels.
  virtual void MakeCoin(Vec3 screenPos) = 0;
  // A white flash of alpha `fade` held `delay` seconds, then faded out.
  virtual void FlashRevive(float delay, float fade) = 0;
};

// The continue popup: shown after the first loss of an attempt; it answers through its events.
class ContinueOffer {
 public:
  virtual ~ContinueOffer() = default;
  // Shows the popup and starts its offer.
  virtual void Show() = 0;
  // Raised with true for a coin revive, false for a video revive.
  virtual Event<bool>& ReviveEvent() = 0;
  // Raised when the offer is declined, times out or Home is pressed.
  virtual Event<>& ClosedEvent() = 0;
};

// The full-screen cover behind which scenes change.
class SceneCover {
 public:
  virtual ~SceneCover() = default;
  virtual void JustClose() = 0;
  virtual void OpenSplash() = 0;
  virtual void CloseSplash() = 0;
  // The cover is over the screen (or on its way), taking every press.
  virtual bool covering() const = 0;
};

// Told of each floor as level building finishes it: the first stack at set-up (obstacle null),
// then every floor moved to the top with the obstacle or coin placed on it, if any, right after
// its placement (before anything has moved).
class FloorWatcher {
 public:
  virtual ~FloorWatcher() = default;
  virtual void OnFloorBuilt(const GameController& gc, const Floor& floor, const Obstacle* obstacle) = 0;
};

}  // namespace zz
