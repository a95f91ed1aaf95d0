// Cannon: sits at one wall of a floor, charges for a second and shoots a bullet straight across
// to the opposite wall face. Its body is drawn with the two-colour material ("_WhiteColor" for
// the light parts, "_BlackColor" for the dark), which the charge tweens.
#pragma once

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "game/obstacles/obstacle.h"

namespace zz {

class Node;
class SpriteColorRelay;
class SpriteRenderer;
class TrailRenderer;

class Cannon : public Obstacle {
 public:
  // Seconds of bullet flight per world unit.
  float shootSpeed = 1;
  // Value of shootTime (seconds) at which the next charge starts.
  float shootDelay = 1;
  // --- template references ---
  Node* bulletTr = nullptr;                // shown only in flight
  SpriteRenderer* sr = nullptr;            // the body, drawn with bodyMat
  SpriteColorRelay* bulletSCR = nullptr;   // colour pulse of the bullet's picture
  TrailRenderer* bulletTR = nullptr;
  SpriteRenderer* bulletSR = nullptr;      // the bullet's glow
  float shootTime = 0;      // seconds accumulated towards the next charge
  float pointX = 0;         // x of the wall face the bullet flies to
  float pointDistance = 0;  // between the floor's two wall faces, units
  Vec3 pos{};
  float leftPointX = 0;
  float rightPointX = 0;

  // This cannon's own two-colour material (its charge must not tint the other cannons).
  Material bodyMat{"TwoColor", "Cannon"};

  Cannon() { obstacleType = ObstacleType::Cannon; }

  // `speed` seconds of flight per unit, `delay` seconds, at floor height pY and x pX.
  void SetupPlatform(float speed, float delay, float pY, float pX);
  // Faces the far wall; the first charge starts on the next update when shootDelay <= 5 s.
  void PutObstacle(int sideL, int sideR, bool randomPos) override;
  void Diactivate() override;
  void DiactivateRevive() override;

 private:
  void RetireBullet();
};

}  // namespace zz
