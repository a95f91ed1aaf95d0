// FXPool: a fixed pool of pre-made effects (the coin pick-up sparkle, the finish burst, the loss
// burst). A request takes the first slot, in pool order, that has rested `tOffset` seconds of
// game time since its last use, restarts its effect there and stamps it; when every slot is busy
// the request is dropped. Nothing is created or destroyed after Setup.
//
//   FXPool* fx = MakeFXPool(sceneRoot, "CoinPicupFX", 3, CoinPickupBurst());  // in the scene
//   fx->Setup();                                   // every slot free (the game loop's Variables)
//   fx->PutFX(gc->gameTime, 1, coinPos);           // a burst at the coin, slot busy for 1 s
//
// Restarting a slot switches its node off and on and plays each of its particle emitters from
// the beginning, with the particles of its last use cleared.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

#include <vector>

namespace zz {

class Node;
class ParticleEmitter;

class FXPool : public Component {
 public:
  // The stamp of a slot never used: free at any game time for any tOffset up to 10 s.
  static constexpr float kNeverUsed = -10;

  std::vector<Node*> pool;       // the effect nodes (template data)
  std::vector<float> poolTime;   // per slot, game seconds of its last use
  int poolCount = 0;
  Vec3 pos{};                    // position of the last request

  // Frees every slot; finds each slot's particle emitters.
  void Setup();
  // `globalGameTime` the game loop's clock and `tOffset` the busy time, in seconds; world units.
  // Returns the slot used, or -1 when every slot was busy (nothing happens then).
  int PutFX(float globalGameTime, float tOffset, float x, float y, float z);
  int PutFX(float globalGameTime, float tOffset, Vec3 xyz);

 private:
  // Each slot's emitters: emitters_[first_[i]] ... emitters_[first_[i + 1] - 1].
  std::vector<ParticleEmitter*> emitters_;
  std::vector<int> first_;
};

// A burst of particles that plays once from its node (world space, so it stays where it burst).
struct BurstLook {
  int count = 16;
  float speed = 4;        // units per second, the fastest
  float lifetime = 0.6f;  // seconds, the longest
  float size = 0.25f;     // units across at birth
  float gravity = 0;      // units per second squared
  Color color = Color::White();
};
// An effect node "Burst" with one emitter, silent until played (a pool slot, or a lone effect
// such as the dust puff that its owner moves and plays).
NodeTemplate BurstEffect(const BurstLook& look);
// The three bursts of play: a golden sparkle, the ball shattering in the theme's spike colour, a
// shower in the theme's plain colour over the finish line (colours read when the template runs).
NodeTemplate CoinPickupBurst();
NodeTemplate GameOverBurst();
NodeTemplate FinishBurst();

// A pool node `name` under `parent` with `slots` effects made from `effect`, set up.
FXPool* MakeFXPool(Node* parent, const char* name, int slots, const NodeTemplate& effect);

}  // namespace zz
