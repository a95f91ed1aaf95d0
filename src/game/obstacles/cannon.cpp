#include "game/obstacles/cannon.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/game_params.h"
#include "game/theme_colors.h"

namespace zz {
namespace {
// Placement counts as a long idle time, so a fresh cannon charges at once.
constexpr float kPlacedShootTime = 5;
}  // namespace

void Cannon::SetupPlatform(float speed, float delay, float pY, float pX) {
  shootSpeed = speed;
  shootDelay = delay;
  posY = pY;
  pos = {pX, pY, pos.z};
}

void Cannon::PutObstacle(int sideL, int sideR, bool /*randomPos*/) {
  Tweens::Kill(&bodyMat);
  const Color normal = ThemeColors::Normal();
  bodyMat.SetColor("_WhiteColor", normal);
  bodyMat.SetColor("_BlackColor", normal);

  if (bulletTR) bulletTR->SetEnabled(true);
  active = true;
  node()->SetPosition(pos);

  leftPointX = -GameParams::wallsPosX[sideL];
  rightPointX = GameParams::wallsPosX[sideR];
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

void Cannon::RetireBullet() {
  if (bulletTR) bulletTR->SetEnabled(false);
  if (bulletTr) {
    Tweens::Kill(bulletTr);
    bulletTr->SetActive(false);
  }
}

void Cannon::Diactivate() {
  active = false;
  RetireBullet();
}

void Cannon::DiactivateRevive() { RetireBullet(); }

}  // namespace zz
