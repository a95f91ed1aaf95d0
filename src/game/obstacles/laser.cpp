#include "game/obstacles/laser.h"

#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_params.h"
#include "game/obstacles/cannon_laser_tint.h"
#include "game/theme_colors.h"
#include "persistence/data_manager.h"
#include "presentation/audio/am_player.h"
#include "presentation/audio/audio_manager.h"

namespace zz {
namespace {
// The player's sound switch. The audio player keeps it at hand (the stored flag, followed as it
// changes), so asking costs nothing in play; without one, a live DataManager is asked, and tools
// and tests that build a level without the player's progress hear everything.
bool SoundMuted() {
  if (const AudioManager* am = AudioManager::instance.get(); am && am->amp) return am->amp->sMute;
  const DataManager* dm = World::FindObjectOfType<DataManager>();
  return dm && dm->soundMute;
}

// Tweens the beam's vertical scale; the beam's node is the target.
Tween ScaleBeamY(Node* beam, float to, float seconds) {
  return Tweens::To(
      beam, [beam] { return beam->localScale().y; },
      [beam](float y) {
        Vec3 s = beam->localScale();
        s.y = y;
        beam->SetLocalScale(s);
      },
      to, seconds);
}
}  // namespace

void Laser::Start() {
  const Color spike = ThemeColors::Spike();
  if (parts) parts->settings.startColor = spike;
  readyColor = {spike.r, spike.g, spike.b, 0.5f};
  if (laserLoopSound) laserLoopSound->SetEnabled(!SoundMuted());
}

void Laser::SetupPlatform(float speed, float delay, float pY, float pX) {
  shootSpeed = speed;
  shootDelay = delay;
  posY = pY;
  pos = {pX, pY, pos.z};
}

void Laser::PutObstacle(int sideL, int sideR, bool /*randomPos*/) {
  // A shot left over from an earlier placement must not fire at the new place.
  StopRoutine(shootRoutine_);
  StopRoutine(strobeRoutine_);
  shootRoutine_ = {};
  strobeRoutine_ = {};
  strobe = false;
  if (fireSR) Tweens::Kill(fireSR->node());
  if (parts) parts->Stop(true);
  if (laserLoopSound) laserLoopSound->Stop();

  const Color normal = ThemeColors::Normal();
  for (Material* m : {&leftGunMat, &rightGunMat}) {
    Tweens::Kill(m);
    m->SetColor(kWhiteColor, normal);
    m->SetColor(kBlackColor, normal);
  }

  if (fireBC) fireBC->SetEnabled(false);
  active = true;
  node()->SetPosition(pos);

  leftPointX = -GameParams::wallsPosX[sideL];
  rightPointX = GameParams::wallsPosX[sideR];
  const float y = node()->position().y;
  if (leftGun) leftGun->node()->SetPosition({leftPointX - kGunInset, y, 0});
  if (rightGun) rightGun->node()->SetPosition({rightPointX + kGunInset, y, 0});

  shootTime = 0;
  active = true;
  const float width = rightPointX - leftPointX;
  if (fireSR) {
    fireSR->size = {width, kBeamHeight};
    fireSR->node()->SetLocalScale({1, 0, 1});
  }
  // The beam's texture repeats once per unit instead of stretching.
  fireMat.SetMainTextureScale({width, 1});
  if (fireBC) fireBC->SetSize({width, kBeamColliderHeight});
  if (parts) parts->settings.shapeRadius = width / 2;
}

void Laser::Upd(float delta) {
  Obstacle::Upd(delta);
  shootTime += delta;
  if (shootTime >= shootDelay) {
    TestShoot();
    shootTime = -(shootSpeed + kShotPause);
  }
}

void Laser::TestShoot() { shootRoutine_ = StartRoutine(ShootSequence()); }

bool Laser::shooting() const { return RoutineScheduler::IsRunning(shootRoutine_); }

bool Laser::beamLive() const { return fireBC && fireBC->enabled(); }

void Laser::TweenGuns(Color black, Color white, float seconds) {
  for (Material* m : {&leftGunMat, &rightGunMat}) {
    TweenMaterialColor(m, kBlackColor, black, seconds, this);
    TweenMaterialColor(m, kWhiteColor, white, seconds, this);
  }
}

Routine Laser::ShootSequence() {
  Node* beam = fireSR ? fireSR->node() : nullptr;
  const Color spike = ThemeColors::Spike();
  const Color normal = ThemeColors::Normal();

  // Warning: a thin, half-transparent beam while the guns charge.
  if (fireSR) fireSR->color = readyColor;
  if (beam) ScaleBeamY(beam, kWarnScale, kWarnGrowSeconds);
  for (Material* m : {&leftGunMat, &rightGunMat})
    TweenMaterialColor(m, kBlackColor, spike, kWarnSeconds, this);
  co_await Wait(kWarnSeconds);

  // Flash: the guns invert, the beam bursts wide.
  TweenGuns(normal, spike, kFlashColorSeconds);
  if (fireSR) fireSR->color = spike;
  if (beam) ScaleBeamY(beam, kFlashScale, kFlashSeconds);
  co_await Wait(kFlashSeconds);

  // Settle to the live beam, with sparks, hum and the guns' strobe.
  if (beam) ScaleBeamY(beam, 1, kSettleSeconds);
  if (parts) parts->Play();
  if (laserLoopSound) laserLoopSound->Play();
  strobe = true;
  StopRoutine(strobeRoutine_);
  strobeRoutine_ = StartRoutine(GunStrobe());
  co_await Wait(kSettleSeconds);

  if (fireBC) fireBC->SetEnabled(true);
  co_await Wait(shootSpeed);

  // The strobe is stopped rather than left to see the flag, so its last blink cannot outlast
  // the guns' return to rest.
  strobe = false;
  StopRoutine(strobeRoutine_);
  strobeRoutine_ = {};
  if (laserLoopSound) laserLoopSound->Stop();
  if (beam) ScaleBeamY(beam, 0, kFadeSeconds).OnComplete([this] { BeamFaded(); });
  else BeamFaded();
  for (Material* m : {&leftGunMat, &rightGunMat}) Tweens::Kill(m);
  TweenGuns(normal, normal, kRestColorSeconds);
}

void Laser::BeamFaded() {
  if (fireBC) fireBC->SetEnabled(false);
  if (parts) parts->Stop();
}

Routine Laser::GunStrobe() {
  const Color spike = ThemeColors::Spike();
  const Color normal = ThemeColors::Normal();
  while (strobe) {
    TweenGuns(normal, spike, kStrobeStep);
    co_await Wait(kStrobeStep);
    TweenGuns(spike, normal, kStrobeStep);
    co_await Wait(kStrobeStep);
  }
}

}  // namespace zz
