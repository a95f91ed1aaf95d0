// The in-game HUD: the progress marker, the coin bar and its multiplier sign, the coins that fly
// into the bar, the white flash, and the first-tap button.
#include "screens/game_ui_controller.h"

#include "engine/core/application.h"
#include "engine/core/tween.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "game/game_controller.h"
#include "game/tutor_controller.h"
#include "support/alloc_counter.h"
#include "screens/screens_fixture.h"

#include <cmath>
#include <limits>

namespace zz {
namespace {

class HudTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    hud = BuildGameHud(canvasNode);
  }
  float markerX() const { return hud->progressCircleImg->rectTransform()->anchoredPosition().x; }
  float bar() const { return hud->coinsBarImg->fillAmount(); }
  Node* coinIcon() const { return hud->coinsBarCoinImg->node(); }
  Node* sign() const { return hud->coinsBarXImg->node(); }
  float flashAlpha() const { return hud->reviveFlashImg->color.a; }
  bool flashShown() const { return hud->reviveFlashImg->node()->activeSelf(); }
  // A point near the top of the screen, in screen pixels.
  static Vec3 TopOfScreen() { return {700, 1700, 0}; }

  GameUIController* hud = nullptr;
};

TEST_F(HudTest, Tutorial_TheHudFollowsTheClimb) {
  dm().curCoins = 345;
  Frames(1);  // before the first frame: the coin count and an empty progress bar
  EXPECT_EQ(GameUIController::instance.get(), hud);
  EXPECT_EQ(hud->coinsAllText->text(), "345");
  EXPECT_EQ(markerX(), -250);

  hud->UpdateProgress(0.5f);  // the ball is half way up
  EXPECT_EQ(markerX(), 0);
  hud->AnimCoinBar(0.25f);  // a coin picked up
  hud->MakeCoin(TopOfScreen());
  RunFor(1);
  EXPECT_EQ(bar(), 0.25f);
  EXPECT_EQ(hud->flyingCoins(), 0);  // it has landed

  hud->FlashRevive(0, 1);  // the level is won
  EXPECT_TRUE(flashShown());
  RunFor(1.1f);
  EXPECT_FALSE(flashShown());
  dm().curCoins = 400;
  Frames(1);
  EXPECT_EQ(hud->coinsAllText->text(), "345");  // the label is not changed during the level
}

TEST_F(HudTest, TheBarIsLabelledWithThisLevelAndTheNext) {
  struct Case {
    int curLevel;  // stored, from 0
    const char* from;
    const char* to;
  };
  const Case cases[] = {{0, "1", "2"}, {41, "42", "43"}, {998, "999", "1000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curLevel);
    TearDown();
    SetUp();
    dm().curLevel = c.curLevel;
    Frames(1);
    EXPECT_EQ(hud->levelFromText->text(), c.from);
    EXPECT_EQ(hud->levelToText->text(), c.to);
  }
  // At the two ends of the bar, clear of the marker at either end, in the coin count's style.
  const Rect from = RectTransform::Of(hud->levelFromText->node())->screenRect();
  const Rect to = RectTransform::Of(hud->levelToText->node())->screenRect();
  hud->UpdateProgress(0);
  Frames(1);
  const Rect markerAtStart = RectTransform::Of(hud->progressCircleImg->node())->screenRect();
  hud->UpdateProgress(1);
  Frames(1);
  const Rect markerAtEnd = RectTransform::Of(hud->progressCircleImg->node())->screenRect();
  const Rect bar = RectTransform::Of(hud->progressFillImg->node())->screenRect();
  EXPECT_LE(from.x + from.width, markerAtStart.x);
  EXPECT_GE(to.x, markerAtEnd.x + markerAtEnd.width);
  EXPECT_NEAR(from.y + from.height / 2, bar.y + bar.height / 2, 1);
  EXPECT_NEAR(to.y + to.height / 2, bar.y + bar.height / 2, 1);
  EXPECT_EQ(hud->levelFromText->color, hud->coinsAllText->color);
  EXPECT_EQ(hud->levelFromText->font, hud->coinsAllText->font);
}

TEST_F(HudTest, TheMarkerRidesTheBarWithinItsEnds) {
  struct Case {
    float percent;
    float x;
    float fill;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0, -250, 0},       {0.25f, -125, 0.25f}, {0.5f, 0, 0.5f},    {1, 250, 1},
      {1.3f, 250, 1},     {-0.4f, -250, 0},     {inf, 250, 1},      {-inf, -250, 0},
      {std::nanf(""), -250, 0},  // a level top of zero height must not throw the marker away
  };
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    hud->UpdateProgress(c.percent);
    EXPECT_EQ(markerX(), c.x);
    EXPECT_EQ(hud->progressCircleImg->rectTransform()->anchoredPosition().y, 0);
    EXPECT_EQ(hud->progressFillImg->fillAmount(), c.fill);
    EXPECT_EQ(hud->progressCirclePos.x, c.x);
  }
}

TEST_F(HudTest, TheCoinBarAnimatesToEachChargeInAFifthOfASecond) {
  Frames(1);
  struct Step {
    float ammount;
    bool sign;  // the multiplier sign instead of the coin icon
  };
  // Charges of a run: coins, the bar full, the super ball over, coins again.
  const Step steps[] = {{0.2f, false}, {0.6f, false}, {1, true}, {1.4f, true}, {0.2f, false}, {0, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.ammount);
    const float from = bar();
    hud->AnimCoinBar(s.ammount);
    EXPECT_NE(coinIcon()->activeSelf(), sign()->activeSelf());  // exactly one of them
    EXPECT_EQ(sign()->activeSelf(), s.sign);
    const float target = std::min(s.ammount, 1.0f);
    // The first step is written at once: 1/60 s of 0.2 s.
    EXPECT_NEAR(bar(), from + (target - from) / 12, 1e-4f);
    Frames(5);
    EXPECT_NEAR(bar(), from + (target - from) * 6 / 12, 1e-4f);
    Frames(6);
    EXPECT_EQ(bar(), target);  // the twelfth step writes the charge exactly
    Frames(3);
    EXPECT_EQ(bar(), target);
  }
}

TEST_F(HudTest, TheMultiplierSignPopsWhenTheBarFills) {
  Frames(1);
  hud->AnimCoinBar(1);
  EXPECT_EQ(sign()->localScale().x, 0.9f);
  float peak = 0;
  for (int i = 0; i < 65; ++i) {
    Frames(1);
    peak = std::max(peak, sign()->localScale().x);
  }
  EXPECT_GT(peak, 1.0f);  // out-back overshoots a little
  EXPECT_LT(peak, 1.02f);
  EXPECT_EQ(sign()->localScale().x, 1);
}

TEST_F(HudTest, CoinsInQuickSuccessionEndOnTheLatestCharge) {
  Frames(1);
  hud->AnimCoinBar(0.2f);
  Frames(2);
  hud->AnimCoinBar(0.4f);
  Frames(1);
  hud->AnimCoinBar(0.6f);
  Frames(1);
  hud->AnimCoinBar(0.5f);  // a lower charge last: it still wins
  float last = bar();
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    last = bar();
  }
  EXPECT_EQ(last, 0.5f);
}

TEST_F(HudTest, AFlyingCoinScattersFliesIntoTheBarAndPulsesBothIcons) {
  Frames(1);
  const Vec3 from = TopOfScreen();
  hud->MakeCoin(from);
  ASSERT_EQ(hud->flyingCoins(), 1);
  Node* coin = nullptr;
  for (size_t i = 0; i < hud->coinsBarTR->childCount(); ++i)
    if (hud->coinsBarTR->child(i)->activeSelf() && hud->coinsBarTR->child(i)->name() == "FlyingCoin")
      coin = hud->coinsBarTR->child(i);
  ASSERT_NE(coin, nullptr);
  EXPECT_NEAR(coin->position().x, from.x, 1e-3f);
  EXPECT_NEAR(coin->position().y, from.y, 1e-3f);
  EXPECT_EQ(coin->localScale().x, 1);

  RunFor(0.2f);  // the scatter: within 40 pixels each way
  EXPECT_LE(std::fabs(coin->position().x - from.x), 40.001f);
  EXPECT_LE(std::fabs(coin->position().y - from.y), 40.001f);

  int landedAt = -1, pulses = 0;
  float lastScale = 1;
  for (int frame = 13; frame <= 60; ++frame) {
    Frames(1);
    if (landedAt < 0 && hud->flyingCoins() == 0) landedAt = frame;
    const float s = coinIcon()->localScale().x;
    if (s > 1.05f && lastScale <= 1.05f) ++pulses;
    lastScale = s;
  }
  EXPECT_NEAR(landedAt, 36, 1);  // about 0.6 s
  EXPECT_EQ(pulses, 1);
  EXPECT_EQ(coinIcon()->localScale().x, 1);
  EXPECT_EQ(sign()->localScale().x, 1);  // the hidden sign pulsed too and came back
  EXPECT_FALSE(coin->activeSelf());
}

TEST_F(HudTest, AShowerOfCoinsReusesThePoolWithoutTouchingTheHeap) {
  Frames(2);
  for (int i = 0; i < 8; ++i) hud->MakeCoin(TopOfScreen());  // warm-up
  RunFor(1);
  test::CountAllocations count;
  // More coins than the pool holds, some in the same frame: the oldest in the air lands early.
  for (int frame = 0; frame < 600; ++frame) {
    if (frame % 3 == 0) hud->MakeCoin({540.0f + frame % 200, 1500, 0});
    if (frame == 300)
      for (int i = 0; i < 40; ++i) hud->MakeCoin(TopOfScreen());
    if (frame % 7 == 0) hud->AnimCoinBar(static_cast<float>(frame % 50) / 40.0f);
    if (frame % 97 == 0) hud->FlashRevive(0, 0.5f);
    hud->UpdateProgress(static_cast<float>(frame) / 600.0f);
    Frames(1);
    ASSERT_LE(hud->flyingCoins(), GameUIController::kFlyingCoinPool);
  }
  EXPECT_EQ(count.count(), 0u);
  RunFor(1);
  EXPECT_EQ(hud->flyingCoins(), 0);
}

TEST_F(HudTest, TheFlashHoldsItsDelayThenFadesForASecondAndHides) {
  struct Case {
    float delay, fade;
  };
  const Case cases[] = {{0.2f, 1}, {0, 1}, {0, 0.5f}, {0.5f, 0.8f}};
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " fade " << c.fade);
    hud->FlashRevive(c.delay, c.fade);
    EXPECT_TRUE(flashShown());
    EXPECT_EQ(flashAlpha(), c.fade);
    const Color col = hud->reviveFlashImg->color;
    EXPECT_EQ(col.r + col.g + col.b, 3);  // white
    if (c.delay > 0) {
      RunFor(c.delay - 1.0f / 60);
      EXPECT_EQ(flashAlpha(), c.fade);  // held
    }
    RunFor(0.5f);
    EXPECT_GT(flashAlpha(), 0);
    EXPECT_LT(flashAlpha(), c.fade);
    EXPECT_TRUE(flashShown());
    RunFor(0.55f);
    EXPECT_FALSE(flashShown());
    EXPECT_EQ(flashAlpha(), 0);
  }
}

TEST_F(HudTest, ASecondFlashRestartsFromItsOwnAlpha) {
  Frames(1);
  hud->FlashRevive(0, 1);
  RunFor(0.8f);
  hud->FlashRevive(0.2f, 0.6f);  // the first one's fade and hiding never come
  EXPECT_EQ(flashAlpha(), 0.6f);
  RunFor(0.3f);
  EXPECT_TRUE(flashShown());
  EXPECT_LT(flashAlpha(), 0.6f);
  RunFor(1);
  EXPECT_FALSE(flashShown());
}

TEST_F(HudTest, TheFirstTapButtonStartsTheLevelThenTellsTheTutorial) {
  // The game loop, held out of the frame so that only the tap drives it.
  GameController* gc = Node::Create("Game")->AddComponent<GameController>();
  gc->SetEnabled(false);
  gc->firstTapGO = hud->firstTapGO;
  TutorController* tutor = Node::Create("Tutor")->AddComponent<TutorController>();
  tutor->SetEnabled(false);
  tutor->maxTaps = 5;
  hud->tutorController = tutor;
  Frames(1);
  ASSERT_EQ(GameController::instance.get(), gc);

  Tap(hud->firstTapGO);  // anywhere on the screen
  EXPECT_TRUE(gc->firstTap);
  EXPECT_FALSE(hud->firstTapGO->activeSelf());  // the game loop hid the button
  EXPECT_EQ(tutor->tutorTaps, 1);

  // Without a tutorial the tap still starts the level.
  hud->tutorController = nullptr;
  hud->firstTapGO->SetActive(true);
  Tap(hud->firstTapGO);
  EXPECT_FALSE(hud->firstTapGO->activeSelf());
  EXPECT_EQ(tutor->tutorTaps, 1);
}

TEST_F(HudTest, TheHudAsksForSixtyFramesASecondAndFirstRegisteredWins) {
  EXPECT_EQ(Application::targetFrameRate(), 60);
  GameUIController* second = BuildGameHud(canvasNode);
  EXPECT_EQ(GameUIController::instance.get(), hud);
  Node::Destroy(hud->node());
  Frames(1);
  EXPECT_FALSE(GameUIController::instance);  // a destroyed one counts as none
  (void)second;
}

}  // namespace
}  // namespace zz
