// StarScript: a twinkling star of the menus. It plays its frames, then shows up again at a
// random place within width x height of its parent's centre (pixels), in real seconds.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace zz {

class Image;
struct Sprite;

class StarScript : public Component {
 public:
  float animSpeed = 0.02f;   // seconds per frame (real time)
  float startDelay = 1.0f;   // before the first appearance, seconds (real time)
  std::vector<const zz::Sprite*> animSprites;
  zz::Image* mainSpr = nullptr;
  int spritesCount = 0;
  int spriteIndex = 0;
  float width = 0, height = 0;  // half-extents of the area, pixels
  Vec3 pos{};

  void FindNewPos();
  void SetSpr();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  Routine Twinkle();
};

}  // namespace zz
