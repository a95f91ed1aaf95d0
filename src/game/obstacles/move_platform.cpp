/*
 * Slides a platform between two x limits by feeding a growing phase through a sine. SetupPlatform
 * has to run before PutObstacle, which turns the stored length and height into limits and a start
 * position; Upd then moves the node between those limits. A switch signal runs the shared blink
 * routine, which ends in FinishSwitch and so goes back through SetupPlatform.
 */
#include "game/obstacles/move_platform.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/trail_renderer.h"
#include "game/game_params.h"
#include "game/obstacles/platform.h"
#include "game/obstacles/platform_look.h"
#include "persistence/random_helper.h"

#include <cmath>

namespace zz {

void MovePlatform::SetupPlatform(float speed, int newLength, bool newSpike, float newPosY,
                                 int newRot) {
  if (switchRoutine_) StopRoutine(switchRoutine_);
  switchRoutine_ = {};
  // A tint tween left over from a blink would go on changing the colour that Apply sets below.
  if (sr) Tweens::Kill(sr);
  moveSpeed = speed;
  posY = newPosY;
  PlatformLook::Apply(sr, cc, normalSpr, spikeSpr, newLength, newSpike);
  if (trail) trail->colorGradient = newSpike ? spikeGrad : normalGrad;
  node()->SetLocalEulerAngles({0, 0, static_cast<float>(newRot)});
  length = newLength;
  spike = newSpike;
}

void MovePlatform::PutObstacle(int newSideL, int newSideR, bool /*randomPos*/) {
  sideL = newSideL;
  sideR = newSideR;
  pos = {0, posY, pos.z};
  node()->SetPosition(pos);
  const float wallL = GameParams::wallsPosX[sideL];
  const float wallR = GameParams::wallsPosX[sideR];
  leftPointX = -wallL;
  rightPointX = wallR;
  // With length 2 the picture is 2.6 wide, so m is 1.3 + 0.32 = 1.62 and walls at 5 give limits of
  // -3.38 and 3.38. If either wall value is not positive, active is left as it was.
  if (wallL > 0 && wallR > 0) {
    const float m = PlatformLook::PictureWidth(length) / 2 + Platform::kSlideMargin;
    leftPointX = m - wallL;
    rightPointX = wallR - m;
    moveSide = RandomHelper::EngineRandom(0, 2) != 0 ? -1 : 1;
    active = true;
  }
  if (trail) trail->time = kTrailTime;
}

void MovePlatform::Upd(float delta) {
  Obstacle::Upd(delta);
  posX += moveSpeed * delta;
  // Phase 0 gives 0.5, the middle; 1 is the left limit and 0 the right one.
  const float t = mathf::Clamp01((std::sin(posX) + 1) / 2);
  node()->SetPosition({rightPointX + (leftPointX - rightPointX) * t, pos.y, pos.z});
}

void MovePlatform::Diactivate() {
  active = false;
  if (trail) trail->time = 0;
}

void MovePlatform::ApplyChanges() {
  SetupPlatform(moveSpeed, length, spike, posY, 0);
  const float half = PlatformLook::PictureWidth(length) / 2;
  leftPointX = half - GameParams::wallsPosX[sideL];
  rightPointX = GameParams::wallsPosX[sideR] - half;
}

void MovePlatform::Switch() {
  if (switchRoutine_) StopRoutine(switchRoutine_);
  switchRoutine_ = StartRoutine(PlatformLook::SwitchSequence(this));
}

void MovePlatform::FinishSwitch() {
  // The routine is still running here, so its handle is dropped before SetupPlatform can stop it.
  switchRoutine_ = {};
  if (isSwitcher) spike = !spike;
  SetupPlatform(moveSpeed, length, spike, posY, 0);
}

}  // namespace zz
