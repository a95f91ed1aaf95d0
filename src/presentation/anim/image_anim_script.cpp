/*
 * Cycles a list of sprites on a SpriteRenderer or an Image in an endless routine. PlayAnim finds
 * the target, picks the start index and restarts FrameSequence, which moves spriteIndex and has
 * SetSpr show that frame.
 */
#include "presentation/anim/image_anim_script.h"

#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui/image.h"
#include "persistence/random_helper.h"

namespace zz {

void ImageAnimScript::OnEnable() {
  spriteIndex = 0;
  if (autoPlay) PlayAnim();
}

void ImageAnimScript::Start() { spriteIndex = RandomStartFrame(); }

int ImageAnimScript::RandomStartFrame() const {
  // [0, count - 2): the last frame never starts a run.
  return randomSpr ? RandomHelper::SystemRandom(0, static_cast<int>(animSprites.size()) - 2) : 0;
}

void ImageAnimScript::PlayAnim() {
  if (type == Type::Sprite && !mainSpr) mainSpr = node()->GetComponent<SpriteRenderer>();
  if (type == Type::Image && !mainImg) mainImg = node()->GetComponent<zz::Image>();
  spritesCount = static_cast<int>(animSprites.size());
  if (randomSpr) spriteIndex = RandomStartFrame();
  // Two loops at once would both advance spriteIndex, so the old one ends first.
  StopAllRoutines();
  if (spritesCount > 0) StartRoutine(FrameSequence());
}

void ImageAnimScript::SetSpr() {
  if (spriteIndex < 0 || spriteIndex >= static_cast<int>(animSprites.size())) return;
  const zz::Sprite* frame = animSprites[spriteIndex];
  if (type == Type::Sprite && mainSpr) mainSpr->SetSprite(frame);
  if (type == Type::Image && mainImg) mainImg->sprite = frame;
}

Routine ImageAnimScript::FrameSequence() {
  for (;;) {
    // The index rises before the frame is shown: from 0 with four sprites, a run shows 1, 2, 3 and
    // then 0 for the pause. With a single sprite, index 1 is out of range and SetSpr leaves the
    // picture as it is.
    do {
      ++spriteIndex;
      SetSpr();
      co_await WaitReal(animSpeed);
    } while (spriteIndex < spritesCount - 1);
    spriteIndex = 0;
    SetSpr();
    co_await WaitReal(animDelay);
  }
}

}  // namespace zz
