// For the tests of the firing obstacles: a stand-in for the game loop's obstacle updates (each
// frame, Upd of every active obstacle with the frame's delta) and a recorder of when a value
// changes, in frames and seconds of game time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "game/obstacles/obstacle.h"

#include <vector>

namespace zz::testing {

class ObstacleDriver : public Component {
 public:
  std::vector<Obstacle*> obstacles;
  // Called after the obstacles' updates each frame (a probe of the test).
  void (*probe)(void*) = nullptr;
  void* probeContext = nullptr;

  static ObstacleDriver* Make(std::vector<Obstacle*> list) {
    ObstacleDriver* d = Node::Create("Driver")->AddComponent<ObstacleDriver>();
    d->obstacles = std::move(list);
    return d;
  }

 protected:
  void Update() override {
    for (Obstacle* o : obstacles)
      if (o->active) o->Upd(Time::deltaTime());
    if (probe) probe(probeContext);
  }
};

// One frame of 1/60 s.
inline constexpr float kFrame = 1.0f / 60;

// Runs frames until `done()` or `maxFrames`; returns the frames run.
template <class F>
int RunUntil(F done, int maxFrames) {
  for (int i = 1; i <= maxFrames; ++i) {
    Engine::Get().RunFrames(1);
    if (done()) return i;
  }
  return -1;
}

}  // namespace zz::testing
