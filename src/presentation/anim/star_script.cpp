/*
 * Plays a sprite list in a loop and moves its node to a new random place after each run. OnEnable
 * rewinds the index and starts Twinkle, which waits, places the node and then steps through the
 * frames; FindNewPos draws from the extents that Start sets.
 */
#include "presentation/anim/star_script.h"

#include "engine/core/node.h"
#include "engine/input/screen.h"
#include "engine/render/ui/image.h"
#include "persistence/random_helper.h"

namespace zz {

void StarScript::Start() {
  height = 250;
  width = static_cast<float>(Screen::width());
}

void StarScript::OnEnable() {
  spritesCount = static_cast<int>(animSprites.size());
  spriteIndex = 0;
  StartRoutine(Twinkle());
}

void StarScript::FindNewPos() {
  pos.x = RandomHelper::SystemRandom(-width, width);
  pos.y = RandomHelper::SystemRandom(-height, height);
  node()->SetLocalPosition(pos);
}

void StarScript::SetSpr() {
  if (mainSpr && spriteIndex >= 0 && spriteIndex < static_cast<int>(animSprites.size()))
    mainSpr->sprite = animSprites[spriteIndex];
}

Routine StarScript::Twinkle() {
  co_await WaitReal(startDelay);
  FindNewPos();
  co_await WaitReal(animSpeed);
  for (;;) {
    ++spriteIndex;
    SetSpr();
    co_await WaitReal(animSpeed);
    while (spriteIndex < spritesCount - 1) {
      ++spriteIndex;
      SetSpr();
      co_await WaitReal(animSpeed);
    }
    spriteIndex = 0;
    SetSpr();
    // The move coincides with the return to frame 0, after the last frame has had its full time.
    FindNewPos();
    co_await WaitReal(animSpeed);
  }
}

}  // namespace zz
