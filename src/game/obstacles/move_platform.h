// MovePlatform: a platform that only slides, with a trail behind it. It follows the same
// operations as Platform's sliding type; the level builder pools Platform instead.
#pragma once

#include "engine/core/math.h"
#include "engine/render/gradient.h"
#include "game/obstacles/obstacle.h"

namespace zz {

class CapsuleCollider2D;
class SpriteRenderer;
class TrailRenderer;
struct Sprite;

class MovePlatform : public Obstacle {
 public:
  // Seconds the trail's points live while the platform is in play.
  static constexpr float kTrailTime = 0.7f;

  CapsuleCollider2D* cc = nullptr;
  SpriteRenderer* sr = nullptr;
  TrailRenderer* trail = nullptr;
  const Sprite* normalSpr = nullptr;
  const Sprite* spikeSpr = nullptr;
  Gradient normalGrad;
  Gradient spikeGrad;
  float moveSpeed = 1;  // radians per second
  int length = 0;
  bool spike = false;
  float leftPointX = 0;
  float rightPointX = 0;
  Vec3 pos{};
  int sideL = 0;
  int sideR = 0;
  int moveSide = 1;
  float posX = 0;  // slide phase, radians

  MovePlatform() { obstacleType = ObstacleType::Platform; }

  // `rot` is the platform's angle in degrees.
  void SetupPlatform(float speed, int length, bool spike, float pos, int rot);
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
