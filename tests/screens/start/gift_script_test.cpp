// The gift on trusted time: a fresh install, collecting, the countdown and its rounding, the
// game reopened hours later or with its clock moved back, resumes, and presses while waiting.
#include "screens/start/gift_script.h"

#include "engine/net/fake_ntp_server.h"
#include "engine/render/material.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "persistence/default_settings.h"
#include "presentation/color_manager.h"
#include "screens/start/rewards_fixture.h"
#include "screens/widgets/ui_button.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zz {
namespace {

class GiftTest : public test::RewardsFixture {
 protected:
  GiftScript* Show() {
    gift = BuildGiftButton(canvasNode, {0, 0});
    Frames(1);  // the check before the first frame, and the first countdown step
    return gift;
  }
  std::string name() const { return gift->nameText->text(); }
  std::string time() const { return gift->timeText->text(); }
  bool ready() const { return dm().giftFree >= 1; }
  int64_t stamp() const { return TimeManager::Instance()->ElapsedTimeForKey(kGiftKey); }

  static constexpr std::string_view kGiftKey = DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME;
  GiftScript* gift = nullptr;
};

TEST_F(GiftTest, Tutorial_AFreshInstallCollectsFiftyCoinsAndWaitsFourHours) {
  Show();
  EXPECT_EQ(name(), "GIFT");
  EXPECT_EQ(time(), "READY");
  EXPECT_TRUE(gift->btn->interactable);
  EXPECT_TRUE(gift->btn->autoAnim);  // pulses
  EXPECT_EQ(gift->image->color, gift->normalColor);
  EXPECT_EQ(gift->mat->color(), ColorManager::kDefaultSpikeColor);
  EXPECT_FALSE(TimeManager::Instance()->HasKey(kGiftKey));

  Tap(gift->node());
  EXPECT_EQ(screen.calls, std::vector<std::string>{"gift 50"});
  EXPECT_EQ(dm().giftFree, 0);
  EXPECT_EQ(name(), "NEXT IN:");
  EXPECT_EQ(time(), "04:00:00");
  EXPECT_FALSE(gift->btn->interactable);
  EXPECT_FALSE(gift->btn->autoAnim);
  EXPECT_EQ(gift->image->color, gift->disableColor);
  EXPECT_EQ(gift->nameText->color, gift->disableColor);
  EXPECT_EQ(gift->mat->color(), ColorManager::kDefaultNormalColor);
  EXPECT_EQ(stamp(), 0);  // stamped with the trusted time now
  EXPECT_EQ(Events("FreeGiftPressed"), std::vector<std::string>{"FreeGiftPressed type=READY"});
  EXPECT_TRUE(dm().NotificationsEnabledByUser);

  // The permission is asked for a second later, once.
  RunFor(0.9f);
  EXPECT_FALSE(dm().NotificationsAsked);
  EXPECT_EQ(platform.registered, 0);
  RunFor(0.2f);
  EXPECT_TRUE(dm().NotificationsAsked);
  EXPECT_EQ(platform.registered, 1);
  EXPECT_EQ(platform.events, std::vector<std::string>{"Notifications_Ask"});
  EXPECT_EQ(time(), "03:59:59");
}

TEST_F(GiftTest, WithoutAStartScreenTheCoinsGoStraightIntoTheTotal) {
  StartScreenRewards::Unregister(&screen);
  dm().curCoins = 7;
  Show();
  gift->GetGift();
  EXPECT_EQ(dm().curCoins, 57);
  EXPECT_TRUE(screen.calls.empty());
}

TEST_F(GiftTest, TheRemoteAmountIsPaidAndANegativeOneIsNot) {
  struct Case {
    int64_t remote;
    const char* credited;
  };
  for (const Case& c : {Case{120, "gift 120"}, Case{0, "gift 0"}, Case{-30, "gift 0"}}) {
    SCOPED_TRACE(c.remote);
    RemoteConfig::Set("FreeGiftAmmount", c.remote);
    dm().giftFree = 1;
    screen.calls.clear();
    Show()->GetGift();
    EXPECT_EQ(screen.calls, std::vector<std::string>{c.credited});
  }
}

TEST_F(GiftTest, PressingWhileWaitingPaysNothing) {
  Show();
  gift->GetGift();
  const int64_t stamped = TimeManager::Instance()->CurrentTime();
  network.events.clear();
  screen.calls.clear();
  deviceTime += 600;
  gift->GetGift();  // the button is not interactable; the call itself must refuse too
  Tap(gift->node());
  EXPECT_TRUE(screen.calls.empty());
  EXPECT_EQ(Events("FreeGiftPressed"), std::vector<std::string>(1, "FreeGiftPressed type=WAIT"));
  EXPECT_EQ(stamp(), TimeManager::Instance()->CurrentTime() - stamped);  // the period is not restarted
  EXPECT_EQ(dm().giftFree, 0);
}

TEST_F(GiftTest, TheCountdownLabelRoundsHalfAnUpwardSecondToEven) {
  struct Case {
    double seconds;
    const char* shown;
  };
  const Case cases[] = {
      {14400, "04:00:00"},  {3599.2, "01:00:00"}, {59.6, "00:01:00"},  {0.4, "00:00:01"},
      {1.5, "00:00:02"},    {2.0, "00:00:02"},    {3.0, "00:00:04"},   {86399.9, "24:00:00"},
      {360000, "100:00:00"}, {-3, "00:00:00"},    {0, "00:00:00"},     {3661, "01:01:02"},
  };
  for (const Case& c : cases) {
    char out[24];
    EXPECT_EQ(GiftScript::FormatCountdown(c.seconds, out), c.shown) << c.seconds;
  }
}

TEST_F(GiftTest, ReopeningTheGameReadsTheStoredStamp) {
  struct Case {
    const char* name;
    int64_t later;  // seconds after collecting
    bool ready;
    const char* shown;
  };
  const Case cases[] = {
      {"3 hours", 3 * 3600, false, "01:00:00"},
      {"a second short", 14399, false, "00:00:01"},
      {"4 hours", 14400, true, "READY"},
      {"5 hours", 5 * 3600, true, "READY"},
      {"clock a day back", -86400, false, "04:00:00"},  // never early: the whole period
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show()->GetGift();
    Reopen(c.later);
    Show();
    EXPECT_EQ(ready(), c.ready);
    EXPECT_EQ(time(), c.shown);
    EXPECT_EQ(name(), c.ready ? "GIFT" : "NEXT IN:");
    EXPECT_EQ(gift->btn->interactable, c.ready);
    // The next row starts from a collected gift again.
    if (!c.ready) dm().giftFree = 1;
    Reopen(0);
  }
}

TEST_F(GiftTest, TheCountdownRunsOutIntoAReadyGift) {
  Show()->GetGift();
  Reopen(14400 - 2);
  Show();
  EXPECT_EQ(time(), "00:00:02");
  RunFor(1.0f);
  EXPECT_EQ(time(), "00:00:01");
  RunFor(1.1f);
  EXPECT_TRUE(ready());
  EXPECT_EQ(time(), "READY");
  EXPECT_EQ(gift->timeToGift, 0);
  EXPECT_TRUE(gift->btn->autoAnim);
  // And it can be collected at once.
  gift->GetGift();
  EXPECT_EQ(screen.calls.back(), "gift 50");
}

TEST_F(GiftTest, AResumeChecksTheStampAgain) {
  Show()->GetGift();
  deviceTime += 5 * 3600;  // the game spent five hours in the background
  Frames(1);
  EXPECT_FALSE(ready());
  Engine::Get().SetApplicationPause(true);
  Engine::Get().SetApplicationPause(false);
  EXPECT_TRUE(ready());
  EXPECT_EQ(time(), "READY");
}

TEST_F(GiftTest, TheStartScreensCallAndTheGiftsOwnCountOnceAFrame) {
  Show()->GetGift();
  const float before = gift->timeToGift;
  gift->Upd();  // the start screen's call in a frame the gift has counted already
  EXPECT_EQ(gift->timeToGift, before);
  Frames(60);
  EXPECT_NEAR(gift->timeToGift, before - 1.0f, 0.02f);
}

TEST_F(GiftTest, ARedrawWhileWaitingWritesTheCountdownAgainAtOnce) {
  Show()->GetGift();
  Frames(2);
  gift->UpdateGift();  // the store closed
  EXPECT_EQ(time(), "");
  Frames(1);
  EXPECT_EQ(time(), "04:00:00") << "not blank until the next whole second";
}

TEST_F(GiftTest, AClockThatBecomesReadyAfterTheMenuShowsTheStampsRealTime) {
  Show()->GetGift();
  // Reopened three hours later; this time the trusted clock asks a server, whose answer comes
  // after the menu's first frame.
  testing::FakeNtpServer server(testing::NtpBehaviour::Good, kT0 + 3 * 3600);
  Reopen(3 * 3600);
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{1});
  RemoteConfig::Set(std::string(TimeManager::kNtpServersA), server.entry());
  Show();
  ASSERT_FALSE(TimeManager::Instance()->IsReady());
  EXPECT_EQ(time(), "04:00:00");  // not ready: as if no time had passed, never early
  for (int i = 0; i < 400 && !TimeManager::Instance()->IsReady(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Frames(1);
  }
  ASSERT_TRUE(TimeManager::Instance()->IsReady());
  Frames(1);
  EXPECT_EQ(time(), "01:00:00");
}

}  // namespace
}  // namespace zz
