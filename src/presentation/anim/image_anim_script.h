// ImageAnimScript: plays a picture's frames in a loop, holding frame 0 for a pause between runs
// (menu decorations). Frames advance in real seconds, so a slowed game does not slow them.
//
//   auto* anim = node->AddComponent<ImageAnimScript>();
//   anim->type = ImageAnimScript::Type::Image;
//   anim->animSprites = {&frame0, &frame1, &frame2};   // plays whenever enabled
#pragma once

#include "engine/core/component.h"

#include <vector>

namespace zz {

class Image;
class SpriteRenderer;
struct Sprite;

class ImageAnimScript : public Component {
 public:
  enum class Type { Sprite = 0, Image = 1 };

  Type type = Type::Sprite;
  float animSpeed = 0.02f;  // seconds per frame (real time)
  float animDelay = 1.0f;   // pause on frame 0 between runs, seconds (real time)
  std::vector<const zz::Sprite*> animSprites;
  bool autoPlay = true;
  bool randomSpr = true;    // start at a random frame (needs at least two frames)
  SpriteRenderer* mainSpr = nullptr;  // found on the same node when not set
  zz::Image* mainImg = nullptr;       // found on the same node when not set
  int spritesCount = 0;
  int spriteIndex = 0;

  void PlayAnim();
  void SetSpr();

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  Routine FrameSequence();
  int RandomStartFrame() const;
};

}  // namespace zz
