// TextPool: floating texts from a fixed pool. A text is shown, rises over `speed` seconds and
// fades by a fixed step a frame, then hides; a slot is free again `tOffset` seconds after use.
#include "presentation/text_pool.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zz {
namespace {

constexpr Color kYellow{1.0f, 235 / 255.0f, 4 / 255.0f, 1};

class TextPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }

  // Starts slot i's fade as the game loop does, from a component of the scene.
  void Fade(TextPool* tp, int i) { tp->StartRoutine(tp->Colorfy(i)); }
  static TextMesh* TextOf(TextPool* tp, int i) { return tp->texts[static_cast<size_t>(i)]; }
  static Node* NodeOf(TextPool* tp, int i) { return tp->pool[static_cast<size_t>(i)]; }
};

TEST_F(TextPoolTest, Tutorial_PlusOneOverAPickedCoin) {
  TextPool* texts = MakeTextPool(nullptr, 4);
  texts->Setup();  // the game loop, when the level starts

  const int i = texts->PutText("+1", /*gameTime*/ 2.0f, /*tOffset*/ 1, Vec3{1, 30, 0}, kYellow,
                               /*side*/ 1);
  ASSERT_EQ(i, 0);
  Fade(texts, i);
  Node* n = NodeOf(texts, i);
  EXPECT_TRUE(n->activeSelf());
  EXPECT_EQ(TextOf(texts, i)->text(), "+1");

  Engine::Get().RunFrames(30);  // half a second: higher and half faded
  EXPECT_GT(n->position().y, 30.5f);
  EXPECT_NEAR(TextOf(texts, i)->color.a, 1 - 31 * TextPool::kFadeStep, 1e-4f);
  Engine::Get().RunFrames(40);
  EXPECT_FALSE(n->activeSelf());           // gone
  EXPECT_FLOAT_EQ(n->position().y, 31);    // risen yOffset x side
}

TEST_F(TextPoolTest, TheFadeTakes62FramesAndHidesOnThe63rd) {
  struct Case {
    float speed;
    int framesVisible;  // frames after the start frame in which the text is still shown
  };
  // At speed 1: alpha reaches 0 in the 62nd step, the text goes in the next frame. The step is
  // per frame, so a slower text takes proportionally more frames.
  const Case cases[] = {{1, 61}, {0.5f, 30}, {2, 123}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Engine::Get().Reset();
    TextPool* tp = MakeTextPool(nullptr, 1);
    tp->speed = c.speed;
    const int i = tp->PutText("+1", 0, 1, Vec3{}, kYellow, 1);
    Fade(tp, i);  // the first step is taken at once: frame 1 of the fade
    Engine::Get().RunFrames(c.framesVisible);
    EXPECT_TRUE(NodeOf(tp, i)->activeSelf());
    EXPECT_LT(TextOf(tp, i)->color.a, 0.02f);
    Engine::Get().RunFrames(1);
    EXPECT_FALSE(NodeOf(tp, i)->activeSelf());
  }
  // Frame by frame at speed 1: 62 steps of 0.0162 to alpha 0, hidden at the 63rd.
  Engine::Get().Reset();
  TextPool* tp = MakeTextPool(nullptr, 1);
  tp->PutText("+1", 0, 1, Vec3{}, kYellow, 1);
  Fade(tp, 0);
  int frame = 1;
  for (; NodeOf(tp, 0)->activeSelf(); ++frame) {
    const float alpha = TextOf(tp, 0)->color.a;
    EXPECT_NEAR(alpha, std::max(0.0f, 1 - frame * TextPool::kFadeStep), 1e-4f) << frame;
    Engine::Get().RunFrames(1);
  }
  EXPECT_EQ(frame, 63);
}

TEST_F(TextPoolTest, TheRiseFollowsSideAndYOffset) {
  struct Case {
    float yOffset, side, speed, rise;
  };
  const Case cases[] = {{1, 1, 1, 1}, {1, 2, 1, 2}, {0.5f, 2, 1, 1}, {1, 1, 0.5f, 1}};
  for (const Case& c : cases) {
    Engine::Get().Reset();
    TextPool* tp = MakeTextPool(nullptr, 1);
    tp->yOffset = c.yOffset;
    tp->speed = c.speed;
    tp->PutText("HYPER BALL!", 0, 1, Vec3{0, 10, 0}, Color::White(), c.side);
    Engine::Get().RunFrames(static_cast<int>(c.speed * 60) + 2);
    EXPECT_FLOAT_EQ(NodeOf(tp, 0)->position().y, 10 + c.rise) << c.yOffset << " " << c.side;
  }
}

TEST_F(TextPoolTest, AFullPoolShowsNothingAndItsFadeIsEmpty) {
  TextPool* tp = MakeTextPool(nullptr, 2);
  EXPECT_EQ(tp->PutText("+1", 0, 1, Vec3{}, kYellow, 1), 0);
  EXPECT_EQ(tp->PutText("+1", 0.2f, 1, Vec3{}, kYellow, 1), 1);
  EXPECT_EQ(tp->PutText("+2", 0.4f, 1, Vec3{5, 5, 0}, kYellow, 1), -1);
  EXPECT_EQ(TextOf(tp, 0)->text(), "+1");  // no slot was touched
  EXPECT_EQ(NodeOf(tp, 0)->position(), Vec3{});
  EXPECT_EQ(tp->PutTextX("+2", 0.4f, 1, Vec3{}, kYellow, 1), -1);
  EXPECT_EQ(tp->PutText(0.4f, 1, 1, 2, 3), -1);

  // The caller fades whatever it got back: a fade of no slot does nothing to slot 0.
  Fade(tp, 0);
  Engine::Get().RunFrames(10);
  const float alpha = TextOf(tp, 0)->color.a;
  Fade(tp, -1);
  Fade(tp, 7);
  Engine::Get().RunFrames(1);
  EXPECT_NEAR(TextOf(tp, 0)->color.a, alpha - TextPool::kFadeStep, 1e-4f);
}

TEST_F(TextPoolTest, ASlotClaimedAgainIsNotHiddenByItsOldFade) {
  TextPool* tp = MakeTextPool(nullptr, 1);
  tp->PutText("+1", 0, 1, Vec3{}, kYellow, 1);
  Fade(tp, 0);
  Engine::Get().RunFrames(60);  // one second: the slot is free, the old fade still has 2 frames
  ASSERT_EQ(tp->PutText("+1", 1.0f, 1, Vec3{0, 5, 0}, kYellow, 1), 0);
  Fade(tp, 0);
  Engine::Get().RunFrames(5);
  EXPECT_TRUE(NodeOf(tp, 0)->activeSelf());
  EXPECT_NEAR(TextOf(tp, 0)->color.a, 1 - 6 * TextPool::kFadeStep, 1e-4f);
}

TEST_F(TextPoolTest, PutTextXPopsTheTextFromNothing) {
  TextPool* tp = MakeTextPool(nullptr, 1);
  const int i = tp->PutTextX("+2", 0, 1, Vec3{}, kYellow, 1);
  Node* n = NodeOf(tp, i);
  EXPECT_EQ(n->localScale(), (Vec3{0, 0, 0}));
  Engine::Get().RunFrames(15);
  EXPECT_GT(n->localScale().x, 1.0f);  // out-back overshoots on the way
  Engine::Get().RunFrames(20);
  EXPECT_EQ(n->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(TextPoolTest, ThePlainFormMovesAClaimedSlotOnly) {
  TextPool* tp = MakeTextPool(nullptr, 1);
  TextOf(tp, 0)->SetText("kept");
  EXPECT_EQ(tp->PutText(3, 1, 4, 5, 6), 0);
  EXPECT_EQ(NodeOf(tp, 0)->position(), (Vec3{4, 5, 6}));
  EXPECT_FALSE(NodeOf(tp, 0)->activeSelf());  // visibility, text and colour stay
  EXPECT_EQ(TextOf(tp, 0)->text(), "kept");
  EXPECT_FLOAT_EQ(tp->poolTime[0], 3);
}

TEST_F(TextPoolTest, ReusingASlotStopsItsRiseAndStartsANewOne) {
  TextPool* tp = MakeTextPool(nullptr, 1);
  tp->PutText("+1", 0, 1, Vec3{0, 0, 0}, kYellow, 1);
  Engine::Get().RunFrames(61);
  tp->PutText("+1", 1.1f, 1, Vec3{0, 100, 0}, kYellow, 1);
  EXPECT_EQ(Tweens::CountOf(NodeOf(tp, 0)), 1);
  Engine::Get().RunFrames(62);
  EXPECT_FLOAT_EQ(NodeOf(tp, 0)->position().y, 101);
}

}  // namespace
}  // namespace zz
