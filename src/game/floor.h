// Floor: one storey of the column, 2.74 high, with a wall on the left (side 0) and on the right
// (side 1). Level building sets its side types and spike and switcher flags and calls
// ApplyChanges; every switch signal (Activate) makes a switcher side blink and flip between
// plain and spiked.
//
//   floor->sideTypes = {FloorSideType::Wall_1, FloorSideType::UP_1};
//   floor->isSpike = {true, false};
//   floor->ApplyChanges();   // pictures, layers, colliders, weights, centerX
//   floor->Activate();       // a switcher side flips 0.9 s later
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_material2d.h"
#include "game/floor_side_type.h"

#include <array>

namespace zz {

class CapsuleCollider2D;
class SpriteRenderer;
struct Sprite;

class Floor : public Component {
 public:
  // Seconds of one blink step of the switch sequence.
  static constexpr float kSwitchStep = 0.1f;
  static constexpr int kSwitchBlinks = 4;

  // --- template references: each wall's picture and collider share one node ---
  std::array<SpriteRenderer*, 2> walls{};
  std::array<CapsuleCollider2D*, 2> wallsCC{};
  const Sprite* normalSpr = nullptr;
  const Sprite* spikeSpr = nullptr;
  PhysicsMaterial2D upMat;    // straight walls
  PhysicsMaterial2D downMat;  // slopes

  // Per side: how far the wall reaches in (its type's weight, + 0.5 when spiked).
  std::array<float, 2> weights{0, 0};
  std::array<FloorSideType, 2> sideTypes{FloorSideType::Wall_0, FloorSideType::Wall_0};
  std::array<bool, 2> isSpike{false, false};
  // The side flips between plain and spiked on each switch signal.
  std::array<bool, 2> isSwitcher{false, false};
  // x of the middle of the free space, world units.
  float centerX = 0;
  // Height of the floor line, world units.
  float posY = 0;
  // Working values of the last wall set up: draw size (units), local Euler angles (degrees),
  // local position (units).
  Vec2 size{};
  Vec3 rotation{};
  Vec3 position{};

  // Sets both sides up from sideTypes and isSpike, then centerX.
  void ApplyChanges();
  // Sets one side up: `state` and `line` index the wall tables; `open` slopes the wall inwards
  // going up. Stops a running switch sequence.
  void SetupSide(int side, int state, int line, bool spike, bool open);
  // The switch signal: starts the switch sequence when either side is a switcher.
  void Activate();

  bool switchSequenceRunning() const;

 private:
  Routine SwitchSequence();
  void StopSwitchSequence();
  void TweenSwitchers(bool toOtherColor);

  RoutineHandle switchRoutine_;
};

}  // namespace zz
