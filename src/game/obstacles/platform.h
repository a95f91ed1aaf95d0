// Platform: the platform the level builder pools and places. One class for every motion
// (static, sliding, turning, sliding with a swing), plain or spiked, and optionally a switcher
// that flips between the two on each switch signal.
//
//   Platform::Type t = Platform::GetRandomizedPlatformType(row.weights.platforms);
//   p->SetupPlatform(1.5f, 2, false, floorY, Platform::Direction::Random, t);
//   p->PutObstacle(int(FloorSideType::Wall_0), int(FloorSideType::Wall_1), true);
//   p->Upd(Time::deltaTime());   // every frame while p->active
#pragma once

#include "engine/core/math.h"
#include "game/obstacles/obstacle.h"
#include "game/obstacles/platform_kind.h"

namespace zz {

class CapsuleCollider2D;
class SpriteRenderer;
struct Platforms;
struct Sprite;

class Platform : public Obstacle {
 public:
  using Type = PlatformType;
  using Direction = PlatformDirection;

  // Margins from each wall face for the platform's centre, beyond half its width (units).
  static constexpr float kStaticMargin = 1.5f;
  static constexpr float kSlideMargin = 0.32f;

  // --- template references; the picture and the collider share the platform's node ---
  CapsuleCollider2D* cc = nullptr;
  SpriteRenderer* sr = nullptr;  // sliced, so its draw size can be set
  const Sprite* normalSpr = nullptr;
  const Sprite* spikeSpr = nullptr;

  float moveSpeed = 1;  // slide phase rate, radians per second
  int length = 0;       // size step, 1 and up
  bool spike = false;   // deadly
  float leftPointX = 0;   // limits of the centre, world units
  float rightPointX = 0;
  Vec3 pos{};           // placement position, world units
  int sideL = 0;        // side types of the placement
  int sideR = 0;
  float rotSpeed = 1;   // degrees per second
  Vec3 rot{};           // Euler angles, degrees
  int rotateSide = 1;
  int moveSide = 1;
  float posX = 0;       // slide phase, radians; carried on when the platform is reused
  Type type = Type::Undefined;

  Platform() { obstacleType = ObstacleType::Platform; }

  // Configures the next placement: `speed` the slide phase rate (radians per second), `length`
  // the size step, `pos` the floor line's height. Type Undefined re-applies only the look.
  void SetupPlatform(float speed, int length, bool spike, float pos, Direction dir, Type type);
  void PutObstacle(int sideL, int sideR, bool randomPos) override;
  void Upd(float delta) override;
  void ApplyChanges() override;
  void Switch() override;

  // A motion type drawn from the row's four percentages, in their order; the remainder of 100
  // is static. Never Undefined.
  static Type GetRandomizedPlatformType(const Platforms& platforms);
  static bool IsStatic(Type type) { return type == Type::StaticPlatform; }

  bool switchSequenceRunning() const;
  // End of the switch sequence: flips a switcher and re-applies the look.
  void FinishSwitch();

 private:
  void StopSwitchSequence();
  float SlideT();

  RoutineHandle switchRoutine_;
};

}  // namespace zz
