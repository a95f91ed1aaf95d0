#include "game/obstacles/laser.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_params.h"
#include "game/theme_colors.h"

namespace zz {

void Laser::SetupPlatform(float speed, float delay, float pY, float pX) {
  shootSpeed = speed;
  shootDelay = delay;
  posY = pY;
  pos = {pX, pY, pos.z};
}

void Laser::PutObstacle(int sideL, int sideR, bool /*randomPos*/) {
  const Color normal = ThemeColors::Normal();
  for (Material* m : {&leftGunMat, &rightGunMat}) {
    Tweens::Kill(m);
    m->SetColor("_WhiteColor", normal);
    m->SetColor("_BlackColor", normal);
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

}  // namespace zz
