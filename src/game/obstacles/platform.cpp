/*
 * Takes a platform through set-up, placement and per-frame motion, with the type stored at set-up
 * steering the other two. SetupPlatform has to come before PutObstacle, which reads the stored
 * type, length and height to work out the limits for the centre. Upd then advances a slide phase,
 * an angle or both. A switch signal runs a blink routine that ends in FinishSwitch.
 */
#include "game/obstacles/platform.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "game/game_params.h"
#include "game/game_settings.h"
#include "game/obstacles/platform_look.h"
#include "persistence/random_helper.h"

#include <cmath>

namespace zz {

void Platform::SetupPlatform(float speed, int newLength, bool newSpike, float newPosY,
                             Direction dir, Type newType) {
  type = newType;
  StopSwitchSequence();
  // Ends a half-done blink tint, which would otherwise go on changing the colour after Apply.
  if (sr) Tweens::Kill(sr);

  // Re-applying the look (type Undefined) draws nothing: it runs on switch signals and
  // revives, whose timing would otherwise shift every later draw of the level.
  if (newType != Type::Undefined) {
    // The draw for Random comes before the type is looked at, so turning types use one up although
    // they ignore the angle. Moving it into the cases would shift the later draws.
    float angle = 0;
    if (dir == Direction::Vertical)
      angle = 90;
    else if (dir == Direction::Random)
      angle = 90.0f * static_cast<float>(RandomHelper::EngineRandom(0, 2));
    switch (newType) {
      case Type::MovePlatform:
        moveSpeed = speed;
        node()->SetLocalEulerAngles({0, 0, angle});
        break;
      case Type::StaticPlatform:
        node()->SetLocalEulerAngles({0, 0, angle});
        break;
      case Type::RotatePlatform:
        rotSpeed = static_cast<float>(RandomHelper::EngineRandom(30, 50));
        break;
      case Type::RotateMovePlatform:
        moveSpeed = speed;
        rotSpeed = static_cast<float>(RandomHelper::EngineRandom(30, 50));
        break;
      case Type::Undefined:
        break;
    }
  }

  PlatformLook::Apply(sr, cc, normalSpr, spikeSpr, newLength, newSpike);
  posY = newPosY;
  length = newLength;
  spike = newSpike;
}

void Platform::PutObstacle(int newSideL, int newSideR, bool randomPos) {
  sideL = newSideL;
  sideR = newSideR;
  pos = {0, posY, pos.z};
  node()->SetPosition(pos);

  const float wallL = GameParams::wallsPosX[sideL];
  const float wallR = GameParams::wallsPosX[sideR];
  leftPointX = -wallL;
  rightPointX = wallR;
  const bool stands = type == Type::StaticPlatform || type == Type::RotatePlatform;
  const bool slides = type == Type::MovePlatform || type == Type::RotateMovePlatform;
  // With length 2, half the picture is 1.3, so m is 2.8 for a standing platform and 1.62 for a
  // sliding one. Without two positive wall values the limits stay at the wall faces and a sliding
  // platform is not activated here.
  if (wallL > 0 && wallR > 0 && (stands || slides)) {
    const float halfWidth = PlatformLook::PictureWidth(length) / 2;
    const float m = halfWidth + (stands ? kStaticMargin : kSlideMargin);
    leftPointX = m - wallL;
    rightPointX = wallR - m;
    if (stands) {
      if (randomPos) pos.x = RandomHelper::EngineRandom(leftPointX, rightPointX);
    } else {
      moveSide = RandomHelper::EngineRandom(0, 2) != 0 ? -1 : 1;
      active = true;
    }
  }
  // Standing types come into play even without two walls, then at x 0. Only the stored angle is
  // reset; the node keeps the angle it has until Upd turns it.
  if (stands) {
    active = true;
    rot = {0, 0, 0};
    node()->SetPosition(pos);
  }
}

float Platform::SlideT() {
  return mathf::Clamp01((std::sin(posX) + 1) / 2);
}

void Platform::Upd(float delta) {
  Obstacle::Upd(delta);
  switch (type) {
    case Type::MovePlatform: {
      posX += moveSpeed * delta;
      const float x = rightPointX + (leftPointX - rightPointX) * SlideT();
      node()->SetPosition({x, pos.y, pos.z});
      break;
    }
    case Type::RotatePlatform:
      rot.z += rotSpeed * delta * static_cast<float>(rotateSide);
      node()->SetLocalEulerAngles(rot);
      break;
    case Type::RotateMovePlatform: {
      posX += moveSpeed * delta;
      // One t drives both angle and place, which keeps them in step: 0 is the right limit at -360
      // degrees, 0.5 the middle at 0, and 1 the left limit at 360.
      const float t = SlideT();
      // The swing follows the slide: a full turn each way between the walls.
      rot.z = 720 * t - 360;
      node()->SetLocalEulerAngles(rot);
      const float x = rightPointX + (leftPointX - rightPointX) * t;
      node()->SetPosition({x, pos.y, pos.z});
      break;
    }
    case Type::StaticPlatform:
    case Type::Undefined:
      break;
  }
}

void Platform::ApplyChanges() {
  Obstacle::ApplyChanges();
  SetupPlatform(moveSpeed, length, spike, posY, Direction::Random, Type::Undefined);
}

void Platform::Switch() {
  Obstacle::Switch();
  // A new signal starts the blink over. Without this stop, two routines would each reach
  // FinishSwitch and flip a switcher twice.
  StopSwitchSequence();
  switchRoutine_ = StartRoutine(PlatformLook::SwitchSequence(this));
}

void Platform::FinishSwitch() {
  // Forget the sequence first: the set-up below would otherwise stop it while it runs.
  switchRoutine_ = {};
  if (isSwitcher) spike = !spike;
  SetupPlatform(moveSpeed, length, spike, posY, Direction::Random, Type::Undefined);
}

bool Platform::switchSequenceRunning() const {
  return RoutineScheduler::IsRunning(switchRoutine_);
}

void Platform::StopSwitchSequence() {
  if (switchRoutine_) {
    StopRoutine(switchRoutine_);
    switchRoutine_ = {};
  }
}

Platform::Type Platform::GetRandomizedPlatformType(const Platforms& platforms) {
  // One draw is compared with running sums. With shares of 40, 30, 20 and 5, a draw of 65 is past
  // 40 but below 70, so the platform slides; a draw of 95 or more is past all four sums and gives
  // static.
  const int r = RandomHelper::EngineRandom(0, 100);
  int bound = platforms.staticPercent;
  if (r < bound) return Type::StaticPlatform;
  bound += platforms.movePercent;
  if (r < bound) return Type::MovePlatform;
  bound += platforms.rotatePercent;
  if (r < bound) return Type::RotatePlatform;
  bound += platforms.moveRotatePercent;
  if (r < bound) return Type::RotateMovePlatform;
  return Type::StaticPlatform;
}

}  // namespace zz
