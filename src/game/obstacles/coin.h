// Coin: a pickup placed on a floor like an obstacle. It spins, drifts from side to side along a
// sine wave between the walls and, while the super ball is on, is pulled to the ball. In a coin
// level the coins share one wave, each 0.3 radians ahead of the one below: a snake.
#pragma once

#include "engine/core/math.h"
#include "game/obstacles/obstacle.h"

namespace zz {

class Node;

class Coin : public Obstacle {
 public:
  // Gap between a wall face and the drift's limit (units).
  static constexpr float kWallMargin = 1.0f;
  // Degrees per second, clockwise.
  static constexpr float kSpinSpeed = 60.0f;
  // Share of the remaining way to the ball covered each frame of the pull.
  static constexpr float kPullShare = 0.4f;
  // Where a picked coin waits, out of the column.
  static constexpr float kParkedX = 100.0f;

  Node* parts = nullptr;  // the sparkle, shown while the coin can be picked up
  float leftPointX = 0;
  float rightPointX = 0;
  Vec3 pos{};
  Vec3 rot{};  // degrees
  bool magnitToPlayer = false;
  Node* playerTr = nullptr;  // the ball, while pulled
  float moveSpeed = 0.5f;    // drift phase rate, radians per second
  float posX = 0;            // drift phase in coin levels, radians
  float posXRegular = 0;     // drift phase elsewhere, radians
  bool coinLevel = false;

  Coin() { obstacleType = ObstacleType::Coin; }

  // `pos` is the floor line's height.
  void SetupCoin(float pos, bool coinLevel);
  void PutObstacle(int sideL, int sideR, bool randomPos) override;
  void Upd(float delta) override;
  // Hides the coin out of the column until it is placed again.
  void PickCoin();
};

}  // namespace zz
