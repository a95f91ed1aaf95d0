// The continue offer after the first death: its countdown, the coin and video revives, the
// decline, Home and Restart, and presses that come too late.
#include "screens/continue_controller.h"

#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "persistence/default_settings.h"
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

}  // namespace
}  // namespace zz
