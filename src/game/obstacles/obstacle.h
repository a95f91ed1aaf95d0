// Obstacle: the base of everything placed on a floor (platforms, cannons, lasers, coins). The
// game loop takes a free one (active false) of a kind from its pool, configures it with the
// kind's own setup, places it with PutObstacle, calls Upd every frame while it is active and
// retires it with Diactivate once it falls below the camera.
#pragma once

#include "engine/core/component.h"
#include "game/obstacles/obstacle_type.h"

namespace zz {

class Obstacle : public Component {
 public:
  // Set once by the kind's template; the pool is searched by it.
  ObstacleType obstacleType = ObstacleType::Undefined;
  // World height of the floor line it stands on; also what retires it below the camera.
  float posY = 0;
  // Placed and in play: updated every frame, never reused.
  bool active = false;
  // Flips between plain and spiked on each Switch (only static platforms get it).
  bool isSwitcher = false;
  // Floor number; for the authors, not read by the obstacle logic.
  int floor = 0;

  // Per-frame step; `delta` in scaled seconds.
  virtual void Upd(float delta);
  // Places the already configured obstacle on the floor whose left and right side types
  // (FloorSideType values) are sideL and sideR.
  virtual void PutObstacle(int sideL, int sideR, bool randomPos) = 0;
  // Clears transient effects when the player is revived.
  virtual void DiactivateRevive();
  // Takes the obstacle out of play.
  virtual void Diactivate();
  // Re-applies the stored configuration.
  virtual void ApplyChanges();
  // Starts the switch sequence.
  virtual void Switch();
};

}  // namespace zz
