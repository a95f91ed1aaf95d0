// Menu picture animations: a looping frame sequence and a twinkling star, both in real time.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui/image.h"
#include "presentation/anim/image_anim_script.h"
#include "presentation/anim/star_script.h"

#include <gtest/gtest.h>

#include <vector>

namespace zz {
namespace {

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    for (int i = 0; i < 4; ++i) frames[i].name = "frame" + std::to_string(i);
  }
  void TearDown() override { Engine::Get().Reset(); }
  Sprite frames[4];
};

TEST_F(AnimTest, Tutorial_AFrameLoopHoldsItsFirstFrame) {
  Node* n = Node::Create("Sparkle");
  auto* sr = n->AddComponent<SpriteRenderer>();
  n->SetActive(false);
  auto* anim = n->AddComponent<ImageAnimScript>();
  anim->randomSpr = false;
  anim->animSpeed = 0.1f;
  anim->animDelay = 0.5f;
  anim->animSprites = {&frames[0], &frames[1], &frames[2]};
  n->SetActive(true);  // plays whenever enabled
  // Frames 1 and 2 take 0.1 s each, then frame 0 is held for 0.5 s, and again.
  std::vector<const Sprite*> seen;
  for (int f = 0; f < 90; ++f) {
    Engine::Get().RunFrames(1);
    if (seen.empty() || seen.back() != sr->sprite) seen.push_back(sr->sprite);
  }
  const std::vector<const Sprite*> expected = {&frames[1], &frames[2], &frames[0], &frames[1], &frames[2], &frames[0]};
  ASSERT_GE(seen.size(), expected.size());
  EXPECT_EQ(std::vector<const Sprite*>(seen.begin(), seen.begin() + expected.size()), expected);
}

TEST_F(AnimTest, FramesRunOnRealTimeAndOnUiImages) {
  Time::SetTimeScale(0.02f);  // the tutorial's slow motion does not slow the menus
  Node* n = Node::Create("Icon");
  auto* img = n->AddComponent<Image>();
  n->SetActive(false);
  auto* anim = n->AddComponent<ImageAnimScript>();
  anim->type = ImageAnimScript::Type::Image;
  anim->randomSpr = false;
  anim->animSpeed = 0.05f;
  anim->animSprites = {&frames[0], &frames[1], &frames[2], &frames[3]};
  n->SetActive(true);
  EXPECT_EQ(img->sprite, &frames[1]);
  // Start resets the index before the first frame, so the next wait shows frame 1 again.
  Engine::Get().RunFrames(6);  // 0.1 s of real time, 0.002 s of game time
  EXPECT_EQ(img->sprite, &frames[2]);
}

TEST_F(AnimTest, ARandomStartNeverStartsOnTheLastFrames) {
  for (int run = 0; run < 50; ++run) {
    Engine::Get().Reset();
    Node* n = Node::Create("R");
    n->AddComponent<SpriteRenderer>();
    n->SetActive(false);
    auto* anim = n->AddComponent<ImageAnimScript>();
    anim->animSprites = {&frames[0], &frames[1], &frames[2], &frames[3]};
    n->SetActive(true);
    Engine::Get().RunFrames(1);  // Start picks the frame again
    EXPECT_GE(anim->spriteIndex, 0);
    EXPECT_LT(anim->spriteIndex, 3);
  }
  // One frame only: no crash, nothing beyond it.
  Node* one = Node::Create("One");
  one->AddComponent<SpriteRenderer>();
  one->AddComponent<ImageAnimScript>()->animSprites = {&frames[0]};
  Engine::Get().RunFrames(120);
}

TEST_F(AnimTest, AStarTwinklesWithinTheScreenAndTheBand) {
  Screen::SetSize(540, 960);
  Node* parent = Node::Create("Sky");
  Node* n = Node::Create("Star", parent);
  auto* img = n->AddComponent<Image>();
  n->SetActive(false);
  auto* star = n->AddComponent<StarScript>();
  star->mainSpr = img;
  star->startDelay = 0.1f;
  star->animSprites = {&frames[0], &frames[1], &frames[2]};
  n->SetActive(true);
  Engine::Get().RunFrames(2);
  EXPECT_EQ(n->localPosition(), Vec3());  // waits its start delay
  for (int f = 0; f < 2000; ++f) {
    Engine::Get().RunFrames(1);
    const Vec3 p = n->localPosition();
    ASSERT_GE(p.x, -540.0f);
    ASSERT_LT(p.x, 540.0f);
    ASSERT_GE(p.y, -250.0f);
    ASSERT_LT(p.y, 250.0f);
  }
  EXPECT_NE(n->localPosition(), Vec3());
  Screen::Reset();
}

}  // namespace
}  // namespace zz
