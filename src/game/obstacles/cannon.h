// Cannon: sits at one wall of a floor, charges for a second and shoots a bullet straight across
// to the opposite wall face. Its body is drawn with the two-colour material ("_WhiteColor" for
// the light parts, "_BlackColor" for the dark), which the charge tweens.
//
//   c->SetupPlatform(0.05f, 2.5f, floorY, -6.5f);   // 0.05 s per unit of flight, 2.5 s delay
//   c->PutObstacle(sideL, sideR, true);             // shootDelay grows by one flight
//   c->Upd(Time::deltaTime());                      // every frame while active: charges, fires
//
// The shot: 1 s of charge (the dark parts turn to the spike colour), the recoil flash and a
// dust puff, then the bullet flies linearly to pointX; on arrival it hides, puffs dust at the
// wall and plays the contact sound. Everything runs on scaled time.
#pragma once

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "game/obstacles/obstacle.h"

namespace zz {

class Node;
class SpriteColorRelay;
class SpriteRenderer;
class TrailRenderer;

class Cannon : public Obstacle {
 public:
  // Seconds the charge lasts before the shot, and the recoil flash after it.
  static constexpr float kChargeSeconds = 1.0f;
  static constexpr float kRecoilSeconds = 0.5f;
  // shootTime right after a shot starts, so the next charge comes shootDelay + 1 s later.
  static constexpr float kShotShootTime = -1.0f;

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
  // shootTime += delta (seconds); starts the shot once it reaches shootDelay.
  void Upd(float delta) override;
  // Also stops a charge under way, so a retired cannon never fires.
  void Diactivate() override;
  // Hides the bullet; the cannon stays active.
  void DiactivateRevive() override;

  // A shot (charge or flight) is under way.
  bool shooting() const;
  // The bullet is shown and flying.
  bool bulletFlying() const;

 protected:
  // The theme's colours on the bullet's pulse, trail and glow.
  void Start() override;

 private:
  Routine ShootSequence();
  void StopShootSequence();
  void BulletArrived();
  void RetireBullet();

  RoutineHandle shootRoutine_;
};

}  // namespace zz
