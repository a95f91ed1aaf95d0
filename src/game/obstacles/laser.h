// Laser: a gun on each wall of a floor that, after a warning, fills the floor's width with a
// deadly beam for a while. The guns are drawn with the two-colour material.
//
//   l->SetupPlatform(1.5f, 3, floorY, middleX);  // 1.5 s of live beam, first shot after 3 s
//   l->PutObstacle(sideL, sideR, true);
//   l->Upd(Time::deltaTime());                    // every frame while active
//
// A shot, in scaled seconds from its start: 0 ... 1 warning (a thin half-transparent beam, the
// guns' dark parts charge), 1 ... 1.1 flash, 1.1 ... 1.2 settle (sparks, hum, the guns strobe),
// 1.2 ... 1.2 + shootSpeed live, then a 0.2 s fade. The beam's collider is on from 1.2 s until
// the fade has finished. Later shots start shootDelay + shootSpeed + 2 s apart.
#pragma once

#include "engine/core/math.h"
#include "engine/core/routine.h"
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
  // Shot timings (scaled seconds) and the beam's vertical scale in each phase.
  static constexpr float kWarnSeconds = 1.0f;
  static constexpr float kWarnGrowSeconds = 0.2f;
  static constexpr float kWarnScale = 0.3f;
  static constexpr float kFlashSeconds = 0.1f;
  static constexpr float kFlashColorSeconds = 0.2f;
  static constexpr float kFlashScale = 4.0f;
  static constexpr float kSettleSeconds = 0.1f;
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr float kRestColorSeconds = 0.1f;
  static constexpr float kStrobeStep = 0.05f;
  // Idle seconds after a shot's start, beyond shootSpeed, before the next may come.
  static constexpr float kShotPause = 2.0f;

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
  // Puts a gun at each wall face and sizes the (invisible) beam to the floor's width. A shot
  // still under way from an earlier placement is stopped, so it never fires at the new place.
  void PutObstacle(int sideL, int sideR, bool randomPos) override;
  // shootTime += delta (seconds); starts a shot once it reaches shootDelay.
  void Upd(float delta) override;
  // Starts a shot now (a manual trigger; the game loop never calls it).
  void TestShoot();
  // Diactivate and DiactivateRevive are the base ones: a shot under way plays to its end.

  bool shooting() const;
  // The beam kills now (its collider is on).
  bool beamLive() const;

 protected:
  // The theme's colours on the sparks and the warning tint; the hum only with sound on.
  void Start() override;

 private:
  Routine ShootSequence();
  Routine GunStrobe();
  void TweenGuns(Color black, Color white, float seconds);
  void BeamFaded();

  RoutineHandle shootRoutine_;
  RoutineHandle strobeRoutine_;
};

}  // namespace zz
