/*
 * Runs each shot as a routine for the charge, followed by a tween for the bullet. SetupPlatform
 * must come before PutObstacle, which places the node from pos and lengthens shootDelay in place.
 * Upd then adds up shootTime and starts ShootSequence, whose last tween ends in BulletArrived. The
 * routine is over once the bullet is launched, so stopping it does not stop a flight; RetireBullet
 * does that.
 */
#include "game/obstacles/cannon.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/game_controller.h"
#include "game/game_params.h"
#include "game/obstacles/cannon_laser_tint.h"
#include "game/theme_colors.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/color_relays.h"

namespace zz {
namespace {
// Placement counts as a long idle time, so a fresh cannon charges at once.
constexpr float kPlacedShootTime = 5;

void PlayClip(AMClip AudioManager::*clip) {
  if (AudioManager* am = AudioManager::instance.get()) (am->*clip).Play();
}

void PutDust(float x, float y) {
  if (GameController* gc = GameController::instance.get()) gc->PutDustFX(x, y);
}
}  // namespace

void Cannon::Start() {
  const Color spike = ThemeColors::Spike();
  if (bulletSCR) bulletSCR->SetupColors(spike, ThemeColors::Normal());
  if (bulletTR) {
    bulletTR->SetStartColor(spike);
    bulletTR->SetEndColor({spike.r, spike.g, spike.b, 0});
  }
  if (bulletSR) bulletSR->color = {spike.r, spike.g, spike.b, 0.5f};
}

void Cannon::SetupPlatform(float speed, float delay, float pY, float pX) {
  shootSpeed = speed;
  shootDelay = delay;
  posY = pY;
  pos = {pX, pY, pos.z};
}

void Cannon::PutObstacle(int sideL, int sideR, bool /*randomPos*/) {
  // A charge left over from an earlier placement must not fire from the new place.
  StopShootSequence();
  // A colour tween still running would overwrite the resting colours set next.
  Tweens::Kill(&bodyMat);
  const Color normal = ThemeColors::Normal();
  bodyMat.SetColor(kWhiteColor, normal);
  bodyMat.SetColor(kBlackColor, normal);

  if (bulletTR) bulletTR->SetEnabled(true);
  active = true;
  node()->SetPosition(pos);

  leftPointX = -GameParams::wallsPosX[sideL];
  rightPointX = GameParams::wallsPosX[sideR];
  // An x of exactly 0 counts as the left side, so the bullet then flies right.
  if (node()->position().x > 0) {
    pointX = leftPointX;
    if (sr) sr->flipX = false;
  } else {
    pointX = rightPointX;
    if (sr) sr->flipX = true;
  }
  shootTime = kPlacedShootTime;
  pointDistance = GameParams::wallsPosX[sideL] + GameParams::wallsPosX[sideR];
  // The delay counts from the shot, so it covers the bullet's flight too.
  shootDelay = shootDelay + pointDistance * shootSpeed;
}

void Cannon::Upd(float delta) {
  Obstacle::Upd(delta);
  shootTime += delta;
  if (shootTime >= shootDelay) {
    // The sequence sets shootTime back at once, so this starts one shot.
    StopShootSequence();
    shootRoutine_ = StartRoutine(ShootSequence());
  }
}

Routine Cannon::ShootSequence() {
  // Starting at -1 puts the launch near 0 on this clock. With a shootDelay of 3.15 and a flight of
  // 0.65 s, the next charge begins about 2.5 s after the bullet lands.
  shootTime = kShotShootTime;
  const Color spike = ThemeColors::Spike();
  TweenMaterialColor(&bodyMat, kBlackColor, spike, kChargeSeconds, this);
  co_await Wait(kChargeSeconds);

  PlayClip(&AudioManager::CannonShot);
  const Color normal = ThemeColors::Normal();
  // The charge tween lasts as long as the wait and may still be writing the dark colour, so it
  // must go before the recoil tweens start.
  Tweens::Kill(&bodyMat);
  bodyMat.SetColor(kWhiteColor, spike);
  TweenMaterialColor(&bodyMat, kWhiteColor, normal, kRecoilSeconds, this);
  TweenMaterialColor(&bodyMat, kBlackColor, normal, kRecoilSeconds, this);
  const Vec3 at = node()->position();
  PutDust(at.x, at.y);

  if (bulletTr) {
    // An earlier flight still running would compete for the bullet's x, and its completion would
    // hide the new bullet.
    Tweens::Kill(bulletTr);
    bulletTr->SetPosition(at);
    bulletTr->SetActive(true);
    Tweens::MoveX(bulletTr, pointX, shootSpeed * pointDistance)
        .SetEase(Ease::Linear)
        .OnComplete([this] { BulletArrived(); });
  }
}

void Cannon::BulletArrived() {
  if (bulletTr) bulletTr->SetActive(false);
  PutDust(pointX, node()->position().y);
  PlayClip(&AudioManager::CannonContact);
}

bool Cannon::shooting() const {
  // The routine covers the charge and the bullet's visibility covers the flight, so both are
  // needed.
  return RoutineScheduler::IsRunning(shootRoutine_) || bulletFlying();
}

bool Cannon::bulletFlying() const { return bulletTr && bulletTr->activeSelf(); }

void Cannon::StopShootSequence() {
  if (shootRoutine_) {
    StopRoutine(shootRoutine_);
    shootRoutine_ = {};
  }
}

void Cannon::RetireBullet() {
  if (bulletTR) bulletTR->SetEnabled(false);
  if (bulletTr) {
    Tweens::Kill(bulletTr);
    bulletTr->SetActive(false);
  }
}

void Cannon::Diactivate() {
  active = false;
  StopShootSequence();
  RetireBullet();
}

// shootTime and a charge under way are left alone, so the cannon keeps its firing rhythm.
void Cannon::DiactivateRevive() { RetireBullet(); }

}  // namespace zz
