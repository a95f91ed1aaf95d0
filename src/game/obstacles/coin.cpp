/*
 * Places a coin between its floor's walls and moves it each frame, either along a sine drift or
 * towards playerTr. SetupCoin must run before PutObstacle, which takes the height from posY.
 */
#include "game/obstacles/coin.h"

#include "engine/core/node.h"
#include "game/game_params.h"
#include "persistence/random_helper.h"

#include <cmath>

namespace zz {

void Coin::SetupCoin(float newPosY, bool newCoinLevel) {
  coinLevel = newCoinLevel;
  posY = newPosY;
  if (parts) parts->SetActive(true);
}

void Coin::PutObstacle(int sideL, int sideR, bool randomPos) {
  leftPointX = 0;
  rightPointX = 0;
  magnitToPlayer = false;
  pos = {node()->position().x, posY, pos.z};
  node()->SetPosition(pos);

  const float wallL = GameParams::wallsPosX[sideL];
  const float wallR = GameParams::wallsPosX[sideR];
  leftPointX = -wallL;
  rightPointX = wallR;
  // A wall value of 0 on either side leaves no margin to apply, so the coin starts in the middle.
  if (wallL > 0 && wallR > 0) {
    leftPointX = kWallMargin - wallL;
    rightPointX = wallR - kWallMargin;
    if (randomPos) pos.x = RandomHelper::EngineRandom(leftPointX, rightPointX);
  } else {
    pos.x = 0;
  }
  // A regular coin's drift starts from its place.
  posXRegular = pos.x;
  active = true;
  node()->SetPosition(pos);
}

void Coin::Upd(float delta) {
  Obstacle::Upd(delta);
  rot.z += -kSpinSpeed * delta;
  // The drift phase stands still during the pull. Each frame leaves 60% of the distance, whatever
  // delta is: 10 units become 6, then 3.6.
  if (magnitToPlayer && playerTr) {
    const Vec3 here = node()->position();
    node()->SetPositionAndLocalEulerAngles(here + (playerTr->position() - here) * kPullShare, rot);
    return;
  }
  float& phase = coinLevel ? posX : posXRegular;
  phase += moveSpeed * delta;
  // Maps the sine to 0 ... 1, where 1 is the left limit. With limits -4 and 4, phase 0 gives x = 0
  // and a quarter turn gives -4.
  const float t = mathf::Clamp01((std::sin(phase) + 1) / 2);
  node()->SetPositionAndLocalEulerAngles({rightPointX + (leftPointX - rightPointX) * t, pos.y, pos.z}, rot);
}

void Coin::PickCoin() {
  active = false;
  if (parts) parts->SetActive(false);
  pos.x = kParkedX;
  node()->SetPosition(pos);
}

}  // namespace zz
