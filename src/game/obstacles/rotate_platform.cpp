/*
 * Turns a platform at a steady rate, with up to two trails placed by its length. SetupPlatform has
 * to run before PutObstacle, which needs the stored length and height to choose a position and
 * then gives the trails their lifetime; Diactivate sets that back to zero. The blink routine ends
 * in FinishSwitch, which goes through SetupPlatform again.
 */
#include "game/obstacles/rotate_platform.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/trail_renderer.h"
#include "game/game_params.h"
#include "game/obstacles/platform_look.h"
#include "persistence/random_helper.h"

namespace zz {

void RotatePlatform::SetupPlatform(float speed, int newLength, bool newSpike, float newPosY) {
  if (switchRoutine_) StopRoutine(switchRoutine_);
  switchRoutine_ = {};
  if (sr) Tweens::Kill(sr);
  length = newLength;
  spike = newSpike;
  rotSpeed = speed;
  posY = newPosY;
  PlatformLook::Apply(sr, cc, normalSpr, spikeSpr, newLength, newSpike);
  // For length 2 this is 1.3 less kTrailInset; trail 0 goes to the left of the centre and trail 1
  // to the right.
  const float end = PlatformLook::PictureWidth(newLength) / 2 - kTrailInset;
  for (int i = 0; i < 2; ++i) {
    if (!trails[i]) continue;
    trails[i]->colorGradient = newSpike ? spikeGrad : normalGrad;
    trails[i]->node()->SetLocalPosition({i == 0 ? -end : end, 0, 0});
  }
}

void RotatePlatform::PutObstacle(int sideL, int sideR, bool randomPos) {
  leftPointX = 0;
  rightPointX = 0;
  // The node's current x is kept when there are two walls and randomPos is false; otherwise x is
  // drawn or set to 0 below.
  pos = {node()->position().x, posY, pos.z};
  node()->SetPosition(pos);
  const float wallL = GameParams::wallsPosX[sideL];
  const float wallR = GameParams::wallsPosX[sideR];
  leftPointX = -wallL;
  rightPointX = wallR;
  if (wallL > 0 && wallR > 0) {
    const float m = PlatformLook::PictureWidth(length) / 2 + kMargin;
    leftPointX = m - wallL;
    rightPointX = wallR - m;
    if (randomPos) pos.x = RandomHelper::EngineRandom(leftPointX, rightPointX);
  } else {
    pos.x = 0;
  }
  // Reached from both branches, so a turning platform comes into play with or without two walls.
  active = true;
  rot = {0, 0, 0};
  node()->SetPosition(pos);
  for (TrailRenderer* t : trails)
    if (t) t->time = kTrailTime;
}

void RotatePlatform::Upd(float delta) {
  Obstacle::Upd(delta);
  rot.z += rotSpeed * delta * static_cast<float>(rotateSide);
  node()->SetLocalEulerAngles(rot);
}

void RotatePlatform::Diactivate() {
  active = false;
  for (TrailRenderer* t : trails)
    if (t) t->time = 0;
}

void RotatePlatform::ApplyChanges() { SetupPlatform(rotSpeed, length, spike, posY); }

void RotatePlatform::Switch() {
  if (switchRoutine_) StopRoutine(switchRoutine_);
  switchRoutine_ = StartRoutine(PlatformLook::SwitchSequence(this));
}

void RotatePlatform::FinishSwitch() {
  // Dropped first, because SetupPlatform stops the routine whose handle it finds, and that one is
  // calling now.
  switchRoutine_ = {};
  if (isSwitcher) spike = !spike;
  SetupPlatform(rotSpeed, length, spike, posY);
}

}  // namespace zz
