// RotatePlatform: a platform that only turns, with a trail at each end. It follows the same
// operations as Platform's turning type; the level builder pools Platform instead.
#pragma once

#include "engine/core/math.h"
#include "engine/render/gradient.h"
#include "game/obstacles/obstacle.h"

#include <array>

namespace zz {

class CapsuleCollider2D;
class SpriteRenderer;
class TrailRenderer;
struct Sprite;

class RotatePlatform : public Obstacle {
 public:
  // Seconds the trails' points live while the platform is in play.
  static constexpr float kTrailTime = 2.0f;
  // Margin from each wall face beyond half the platform's width (units).
  static constexpr float kMargin = 1.0f;
  // How far in from each end its trail sits (units).
  static constexpr float kTrailInset = 0.34f;

  CapsuleCollider2D* cc = nullptr;
  SpriteRenderer* sr = nullptr;
  std::array<TrailRenderer*, 2> trails{};
  Gradient normalGrad;
  Gradient spikeGrad;
  const Sprite* normalSpr = nullptr;
  const Sprite* spikeSpr = nullptr;
  int rotateSide = 1;
  float leftPointX = 0;
  float rightPointX = 0;
  Vec3 rot{};  // degrees
  Vec3 pos{};
  float rotSpeed = 1;  // degrees per second
  int length = 0;
  bool spike = false;

  RotatePlatform() { obstacleType = ObstacleType::Platform; }

  // `speed` in degrees per second.
  void SetupPlatform(float speed, int length, bool spike, float pos);
  void PutObstacle(int sideL, int sideR, bool randomPos) override;
  void Upd(float delta) override;
  void Diactivate() override;
  void ApplyChanges() override;
  void Switch() override;

  void FinishSwitch();

 private:
  RoutineHandle switchRoutine_;
};

}  // namespace zz
