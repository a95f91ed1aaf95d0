// Laser: a gun on each wall of a floor that, after a warning, fills the floor's width with a
// deadly beam for a while. The guns are drawn with the two-colour material.
#pragma once

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "game/obstacles/obstacle.h"

namespace zz {

class AudioSource;
class BoxCollider2D;
class ParticleEmitter;
class SpriteRenderer;

class Laser : public Obstacle {
 public:
  // Gap between each wall face and its gun's centre (units).
  static constexpr float kGunInset = 0.32f;
  static constexpr float kBeamHeight = 0.68f;
  static constexpr float kBeamColliderHeight = 0.1f;

  // Seconds the beam stays deadly.
  float shootSpeed = 1;
  // Value of shootTime (seconds) at which the next shot starts.
  float shootDelay = 1;
  float shootTime = 0;
  Vec3 pos{};
  float leftPointX = 0;
  float rightPointX = 0;
  // --- template references ---
  SpriteRenderer* leftGun = nullptr;
  SpriteRenderer* rightGun = nullptr;
  SpriteRenderer* fireSR = nullptr;  // the beam: sliced, tiled texture; its y scale animates it
  BoxCollider2D* fireBC = nullptr;   // the beam's deadly area, on only while the beam is live
  ParticleEmitter* parts = nullptr;  // sparks along the beam
  AudioSource* laserLoopSound = nullptr;
  Color readyColor{};  // beam tint during the warning
  bool strobe = false;

  // Each gun's own two-colour material and the beam's, owned here.
  Material leftGunMat{"TwoColor", "LaserGunL"};
  Material rightGunMat{"TwoColor", "LaserGunR"};
  Material fireMat{"Sprite", "LaserBeam"};

  Laser() { obstacleType = ObstacleType::Laser; }

  // `speed`: seconds of live beam; `delay` seconds; pY the floor height; pX the middle between
  // the floor's wall faces.
  void SetupPlatform(float speed, float delay, float pY, float pX);
  // Puts a gun at each wall face and sizes the (invisible) beam to the floor's width.
  void PutObstacle(int sideL, int sideR, bool randomPos) override;
};

}  // namespace zz
