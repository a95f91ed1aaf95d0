// The continue offer after the first death: its countdown, the coin and video revives, the
// decline, Home and Restart, and presses that come too late.
#include "screens/continue_controller.h"

#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "persistence/default_settings.h"
#include "presentation/color_manager.h"
#include "screens/screens_fixture.h"

#include <string>
#include <vector>

namespace zz {
namespace {

class ContinueTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    revive = ContinueController::ContinueRevive.Add(
        [this](bool forCoins) { outcomes.push_back(forCoins ? "revive coins" : "revive video"); });
    closed = ContinueController::ContinueClosed.Add([this] { outcomes.push_back("closed"); });
    restart = ContinueController::ContinueRestart.Add([this] { outcomes.push_back("restart"); });
  }
  void TearDown() override {
    ContinueController::ContinueRevive.Remove(revive);
    ContinueController::ContinueClosed.Remove(closed);
    ContinueController::ContinueRestart.Remove(restart);
    ScreensFixture::TearDown();
  }
  // What the game loop does after the first death: show the popup, then start the offer.
  ContinueController* ShowPopup() {
    cc = BuildContinuePopup(canvasNode);
    Frames(1);  // the scene's first frame: the ad manager starts
    cc->node()->SetActive(true);
    cc->Appear();
    return cc;
  }
  // A fresh engine and popup for the next row of a table.
  void Restart() {
    TearDown();
    outcomes.clear();
    network = test::ScriptedAdNetwork{};
    SetUp();
  }
  float ring() const { return cc->closerImage->fillAmount(); }
  bool shown(Node* n) const { return n->activeSelf(); }
  std::vector<std::string> completes() const {
    std::vector<std::string> out;
    for (const auto& e : network.events)
      if (e.rfind("ContinueComplete_", 0) == 0 || e.rfind("WatchedVideo_", 0) == 0) out.push_back(e);
    return out;
  }

  ContinueController* cc = nullptr;
  std::vector<std::string> outcomes;
  Event<bool>::Token revive = 0;
  Event<>::Token closed = 0, restart = 0;
};

TEST_F(ContinueTest, Tutorial_ThePlayerPaysCoinsToGoOn) {
  dm().curCoins = 80;
  ShowPopup();
  EXPECT_EQ(cc->continueCostText->text(), "50");  // "ReviveCost"
  EXPECT_EQ(ring(), 1);
  EXPECT_FALSE(shown(cc->noTnxGO));  // "no thanks" waits a second
  EXPECT_FALSE(shown(cc->watchBtnGO));  // no video is ready

  RunFor(2);
  EXPECT_TRUE(shown(cc->noTnxGO));
  EXPECT_LT(ring(), 1);  // draining

  Tap(cc->coinsGO);  // the real button, through the pointer
  EXPECT_EQ(outcomes, std::vector<std::string>{"revive coins"});
  EXPECT_EQ(dm().curCoins, 30);
  EXPECT_FALSE(cc->node()->activeSelf());  // the popup hid itself
  EXPECT_EQ(completes(), std::vector<std::string>{"ContinueComplete_ type=COINS"});
}

TEST_F(ContinueTest, TheCountdownHoldsHalfASecondDrainsInFiveAndThenCloses) {
  ShowPopup();
  struct Mark {
    float at;      // seconds since Appear
    float fill;    // the ring
    bool decline;  // "no thanks" shown
    bool ended;
  };
  // One frame (1/60 s) of slack: the tween starts in the frame after it was made.
  const Mark marks[] = {
      {0.25f, 1.0f, false, false}, {0.48f, 1.0f, false, false}, {0.98f, 0.9f, false, false},
      {1.05f, 0.89f, true, false}, {3.0f, 0.5f, true, false},  {5.45f, 0.01f, true, false},
      {5.55f, 0.0f, true, true},
  };
  float now = 0;
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.at);
    RunFor(m.at - now);
    now = m.at;
    EXPECT_NEAR(ring(), m.fill, 0.005f);
    EXPECT_EQ(shown(cc->noTnxGO), m.decline);
    EXPECT_EQ(!outcomes.empty(), m.ended);
  }
  EXPECT_EQ(outcomes, std::vector<std::string>{"closed"});
  EXPECT_TRUE(cc->TimeIsUP);
  EXPECT_FALSE(shown(cc->coinsGO));
  EXPECT_EQ(completes(), std::vector<std::string>{"ContinueComplete_ type=NoCONTINUE"});
  RunFor(3);
  EXPECT_EQ(outcomes.size(), 1u);  // once
}

TEST_F(ContinueTest, ACoinReviveNeedsTheWholePrice) {
  struct Case {
    const char* name;
    int coins;
    int remoteCost;  // -1000: no remote value
    bool revived;
    int coinsLeft;
  };
  const Case cases[] = {
      {"exactly the price", 50, -1000, true, 0},
      {"one coin short", 49, -1000, false, 49},
      {"more than enough", 75, -1000, true, 25},
      {"a remote price", 20, 20, true, 0},
      {"a free revive", 0, 0, true, 0},
      {"a negative remote price counts as the built-in one", 49, -5, false, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    if (c.remoteCost != -1000) RemoteConfig::Set("ReviveCost", int64_t{c.remoteCost});
    dm().curCoins = c.coins;
    ShowPopup();
    RunFor(2);
    const float before = ring();
    cc->Buy();
    EXPECT_EQ(dm().curCoins, c.coinsLeft);
    if (c.revived) {
      EXPECT_EQ(outcomes, std::vector<std::string>{"revive coins"});
      EXPECT_FALSE(cc->node()->activeSelf());
    } else {
      // Nothing bought: the ring refills and stands still; the offer waits.
      EXPECT_LT(before, 1);
      RunFor(4);
      EXPECT_EQ(ring(), 1);
      EXPECT_TRUE(outcomes.empty());
      EXPECT_TRUE(cc->node()->activeSelf());
      EXPECT_TRUE(completes().empty());
    }
  }
}

TEST_F(ContinueTest, PressesAfterTheOfferEndedDoNothing) {
  dm().curCoins = 500;
  network.ready = true;
  ShowPopup();
  RunFor(6);  // timed out
  ASSERT_EQ(outcomes, std::vector<std::string>{"closed"});
  cc->Buy();
  cc->WatchAD();
  cc->ClosePressed();
  cc->HomePressed();
  RunFor(1);
  EXPECT_EQ(outcomes, std::vector<std::string>{"closed"});
  EXPECT_EQ(dm().curCoins, 500);
  EXPECT_EQ(network.shows, 0);
  EXPECT_EQ(completes().size(), 1u);
}

TEST_F(ContinueTest, DeclineEndsTheOfferOnceAndStopsTheRing) {
  ShowPopup();
  RunFor(2);
  cc->ClosePressed();
  const float stopped = ring();
  cc->ClosePressed();  // a second press of a button still on screen
  RunFor(1);
  EXPECT_EQ(ring(), stopped);
  EXPECT_EQ(outcomes, std::vector<std::string>{"closed"});
  EXPECT_EQ(completes(), std::vector<std::string>{"ContinueComplete_ type=NoCONTINUE"});
}

TEST_F(ContinueTest, AVideoReviveArrivesOnceAfterTheVideoCloses) {
  network.ready = true;
  ShowPopup();
  EXPECT_TRUE(shown(cc->watchBtnGO));
  RunFor(2);
  cc->WatchAD();
  EXPECT_EQ(network.shows, 1);
  const float paused = ring();
  RunFor(10);  // the video plays: the countdown stands still
  EXPECT_EQ(ring(), paused);
  EXPECT_TRUE(outcomes.empty());

  test::ScriptedAdNetwork::CloseVideo(true);
  EXPECT_EQ(outcomes, std::vector<std::string>{"revive video"});
  EXPECT_FALSE(cc->node()->activeSelf());
  EXPECT_EQ(completes(),
            (std::vector<std::string>{"WatchedVideo_ type=REVIVE", "ContinueComplete_ type=VIDEO"}));

  // Another video's reward later goes to whoever asked for it, never to this popup again.
  network.ready = true;
  AdsMediationManager::Instance()->ShowRewardedVideo([](bool) {});
  test::ScriptedAdNetwork::CloseVideo(true);
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(ContinueTest, AVideoClosedEarlyLeavesTheOfferPausedForCoinsOrDecline) {
  network.ready = true;
  dm().curCoins = 50;
  ShowPopup();
  RunFor(1.5f);
  cc->WatchAD();
  test::ScriptedAdNetwork::CloseVideo(false);
  const float paused = ring();
  RunFor(8);
  EXPECT_EQ(ring(), paused);
  EXPECT_TRUE(outcomes.empty());
  cc->Buy();
  EXPECT_EQ(outcomes, std::vector<std::string>{"revive coins"});
}

TEST_F(ContinueTest, BuildingThePopupStartsTheAdsSoAVideoCanLoadDuringPlay) {
  BuildContinuePopup(canvasNode);
  EXPECT_EQ(network.initialized, 0);
  Frames(1);  // the scene's first frame, long before any death
  EXPECT_EQ(network.initialized, 1);
}

TEST_F(ContinueTest, WithNoVideoReadyThePressHidesTheVideoButton) {
  network.ready = true;  // ready when the popup is set up ...
  ShowPopup();
  network.ready = false;  // ... gone by the press
  RunFor(1.5f);
  const float before = ring();
  cc->WatchAD();
  EXPECT_FALSE(shown(cc->watchBtnGO));
  EXPECT_EQ(network.shows, 0);
  RunFor(1);
  EXPECT_LT(ring(), before);  // the countdown goes on with coins only
}

TEST_F(ContinueTest, ARewardForAPopupThatIsGoneIsDropped) {
  network.ready = true;
  ShowPopup();
  RunFor(1);
  cc->WatchAD();
  Node::Destroy(cc->node());  // the scene went while the video played
  Frames(1);
  test::ScriptedAdNetwork::CloseVideo(true);
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(ContinueTest, HomeAndRestartAnswerHalfASecondLater) {
  struct Case {
    const char* name;
    bool restart;
    const char* heard;
  };
  const Case cases[] = {{"home", false, "closed"}, {"restart", true, "restart"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ShowPopup();
    RunFor(1.5f);
    c.restart ? cc->RestartPressed() : cc->HomePressed();
    EXPECT_FALSE(shown(cc->coinsGO));
    RunFor(0.45f);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(completes().empty());
    RunFor(0.1f);
    EXPECT_EQ(outcomes, std::vector<std::string>{c.heard});
    EXPECT_EQ(completes(), std::vector<std::string>{"ContinueComplete_ type=NoCONTINUE"});
    EXPECT_FALSE(cc->TimeIsUP);
    RunFor(6);  // the stopped ring never times out on top
    EXPECT_EQ(outcomes.size(), 1u);
  }
}

// The centre of a UI node's rectangle on screen (pixels).
Vec2 CentreOf(Node* node) {
  const Rect r = RectTransform::Of(node)->screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST_F(ContinueTest, PressesFromPlayAndInItsFirstMomentDoNothingALaterOneDoes) {
  // The popup comes up under the finger that was tapping the ball.
  struct Case {
    const char* name;
    float pressAt;    // seconds after Appear; negative: the press began during play
    float releaseAt;  // seconds after Appear
    bool heard;
  };
  const Case cases[] = {
      {"held from play and let go over the button", -0.5f, 1.0f, false},
      {"pressed as it appears", 0.0f, 0.05f, false},
      {"pressed in its first moment, let go later", 0.3f, 0.8f, false},
      {"pressed just before the guard lifts", 0.38f, 0.42f, false},
      {"pressed once the guard is gone", 0.45f, 0.5f, true},
      {"pressed a second later", 1.0f, 1.05f, true},
  };
  struct Button {
    const char* name;
    Node* ContinueController::*node;
    const char* outcome;
  };
  const Button buttons[] = {{"video", &ContinueController::watchBtnGO, "video shown"},
                            {"coins", &ContinueController::coinsGO, "revive coins"}};
  for (const Button& b : buttons)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(b.name) + ": " + c.name);
      Restart();
      network.ready = true;
      dm().curCoins = 100;
      cc = BuildContinuePopup(canvasNode);
      Frames(1);
      // Where the button will be: the popup laid out once, then hidden again as in play.
      cc->node()->SetActive(true);
      Frames(1);
      const Vec2 at = CentreOf(cc->*b.node);
      cc->node()->SetActive(false);
      Frames(1);

      float now = 0;
      if (c.pressAt < 0) {
        InputSystem::Get().InjectPointerDown(at.x, at.y);
        RunFor(-c.pressAt);
      }
      cc->node()->SetActive(true);
      cc->Appear();
      if (c.pressAt >= 0) {
        RunFor(c.pressAt);
        now = c.pressAt;
        InputSystem::Get().InjectPointerDown(at.x, at.y);
      }
      RunFor(c.releaseAt - now);
      InputSystem::Get().InjectPointerUp(at.x, at.y);
      Frames(2);
      if (network.shows > 0) outcomes.push_back("video shown");
      EXPECT_EQ(outcomes, c.heard ? std::vector<std::string>{b.outcome} : std::vector<std::string>{});
      EXPECT_EQ(dm().curCoins, c.heard && b.outcome == std::string("revive coins") ? 50 : 100);
    }
}

TEST_F(ContinueTest, ACoinButtonOutOfReachLooksItAndSaysSoWhenPressed) {
  struct Case {
    const char* name;
    int coins;
    bool affordable;
  };
  const Case cases[] = {{"no coins", 0, false}, {"one short", 49, false}, {"the price", 50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    dm().curCoins = c.coins;
    ShowPopup();
    EXPECT_EQ(cc->CanAfford(), c.affordable);
    EXPECT_EQ(cc->coinsImage->color.a < 0.5f, !c.affordable) << "dimmed when out of reach";
    const Color loss = ColorManager::kDefaultLooseColor;
    const bool priceInLossColour = cc->continueCostText->color == loss;
    EXPECT_EQ(priceInLossColour, !c.affordable);
    EXPECT_TRUE(shown(cc->continueCostText->node()));
    EXPECT_FALSE(shown(cc->notEnoughText->node()));
    if (c.affordable) continue;

    RunFor(1);
    Tap(cc->coinsGO);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(dm().curCoins, c.coins);
    EXPECT_TRUE(shown(cc->notEnoughText->node()));
    EXPECT_EQ(cc->notEnoughText->text(), "NOT ENOUGH COINS");
    EXPECT_EQ(cc->notEnoughText->color, loss);
    EXPECT_FALSE(shown(cc->continueCostText->node()));  // the words take the price's place
    EXPECT_EQ(ring(), 1);                                 // and the countdown stands still
    RunFor(ContinueController::kNotEnoughSeconds + 0.1f);
    EXPECT_FALSE(shown(cc->notEnoughText->node()));
    EXPECT_TRUE(shown(cc->continueCostText->node()));
    EXPECT_EQ(ring(), 1);
    EXPECT_TRUE(outcomes.empty());
  }
}

}  // namespace
}  // namespace zz
