// The start screen's rewards and settings: the free-coins video, the store badge, the four
// switches, the pages that need the network, the info popup, and the skip offer.
#include "screens/start/start_ui_controller.h"

#include "engine/render/ui/image.h"
#include "persistence/rsettings.h"
#include "presentation/art/game_art.h"
#include "presentation/art/menu_art.h"
#include "screens/start/free_coins_script.h"
#include "screens/start/skip_node_script.h"
#include "screens/start/start_screen_fixture.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "services/web_pages.h"

namespace zz {
namespace {

using test::StartScreenFixture;

// Checks what the start screen pays out and what its buttons change, by calling the controller's
// press methods directly and reading back saved data, icons and popups. The outside world is
// replaced at three points: the scripted ad network decides whether a video is ready and how it
// ends, this opener keeps the addresses instead of showing pages, and a flag stands for the
// connection. StartRewardsTest installs the last two and removes them again, and SkipPanelTest
// builds on it for the skip offer. Values that the menu reads while loading have to be set before
// ShowMenu.
class RecordingOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

class StartRewardsTest : public StartScreenFixture {
 protected:
  // Runs once per suite, and SkipPanelTest inherits it, so the drawing is skipped when the shared
  // library already has the art. One sprite stands for the whole set in that test.
  static void SetUpTestSuite() {
    ImageLibrary& library = ImageLibrary::Main();
    if (!library.FindSprite(art::kIconSoundOn)) art::DrawGameArt(library, BallSettings::BuiltInTable());
  }
  void SetUp() override {
    StartScreenFixture::SetUp();
    opener.opened.clear();
    WebPages::SetOpener(&opener);
    // The lambda reads the flag at the time of the call, so a test can change networkUp after
    // SetUp and the controller sees the new value.
    StartUIController::hasNetwork = [] { return networkUp; };
    // The flag is static and outlives a test, so an offline case would otherwise leave the next
    // one offline.
    networkUp = true;
  }
  void TearDown() override {
    StartScreenFixture::TearDown();
    // The hook holds a plain pointer to a member of this test object, which must not stay
    // registered once the object is destroyed.
    WebPages::SetOpener(nullptr);
    StartUIController::hasNetwork = &StartUIController::DeviceHasNetwork;
  }
  // The menu shown, its start sequence over, the privacy notice accepted.
  void ShowMenu() {
    // A failed ASSERT here returns from ShowMenu only, and the calling test runs on.
    dm().privacyConfirmed = true;
    ASSERT_TRUE(Load());
    RunFor(0.5f);
  }
  // Compares sprite pointers, so it holds only when the icon uses the very sprite that the lookup
  // returns for that name.
  static bool IconIs(const Image* icon, std::string_view name) { return icon->sprite == ui::FindSprite(name); }

  RecordingOpener opener;
  static inline bool networkUp = true;
};

TEST_F(StartRewardsTest, AFreeCoinsVideoPaysVideoRewardAmmountWithTheCountAndTenCoins) {
  network.ready = true;
  ShowMenu();
  EXPECT_TRUE(sui->freeCoinsNode->active());
  dm().curCoins = 7;
  sui->WatchRewardAD();
  EXPECT_EQ(network.shows, 1);
  test::ScriptedAdNetwork::CloseVideo(false);  // closed before the end: nothing
  Frames(2);
  EXPECT_EQ(dm().curCoins, 7);

  // A show uses up the ready video, so the second attempt needs a new one.
  network.ready = true;
  sui->WatchRewardAD();
  test::ScriptedAdNetwork::CloseVideo(true);
  Frames(1);
  // The reward is 50, so 7 becomes 57. It is in the saved data one frame after the video closes,
  // well before the icons have landed and the label has caught up.
  EXPECT_EQ(dm().curCoins, 57);
  EXPECT_TRUE(HasEvent("WatchedVideo_ type=COINS"));
  RunFor(0.5f);
  EXPECT_EQ(FlyingCoins(), 10);
  EXPECT_FALSE(sui->freeCoinsNode->active());  // no video ready now: greyed
  RunFor(2.5f);
  EXPECT_EQ(TextOf(sui->allCoinsText), "57");

  // No video at all: the button greys out and nothing is paid.
  sui->WatchRewardAD();
  EXPECT_EQ(dm().curCoins, 57);
  EXPECT_FALSE(sui->freeCoinsNode->active());
}

TEST_F(StartRewardsTest, TheStoreBadgeShowsWhenALockedCoinBallIsAffordable) {
  struct Case {
    const char* name;
    const char* types;  // BallsTypes
    int coins;
    int stateOfBall1;
    bool badge;
  };
  // Ball 1 decides each case. 300 coins meet the price of 300 and 299 do not; state 0 is locked, 1
  // is owned and -1 has videos watched, and only 0 can raise the badge. A price that is not a
  // number never counts as affordable, even with 1000 coins.
  const Case cases[] = {
      {"300 coins, coins_300", "opened,coins_300", 300, 0, true},
      {"299 coins", "opened,coins_300", 299, 0, false},
      {"ball 0 never counts", "coins_10,video_3", 1000, 0, false},
      {"an owned ball", "opened,coins_300", 300, 1, false},
      {"a ball with videos watched", "opened,coins_300", 300, -1, false},
      {"a broken price", "opened,coins_3x0", 1000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Every other ball is opened, so only the case's ball can turn the badge on.
    std::string types = c.types;
    // The case's text already covers balls 0 and 1, so filling starts at 2.
    for (size_t i = 2; i < balls.balls.size(); ++i) types += ",opened";
    // Has to come before ShowMenu, since loading the screen is what carries the configured types
    // into the ball table.
    RemoteConfig::Set(std::string(RSettings::BallsTypes), types);
    dm().curCoins = c.coins;
    dm().SetBallState(1, c.stateOfBall1);
    ShowMenu();
    // Takes the part after the comma, so "opened,coins_300" gives "coins_300". Without this check,
    // a table that ignored the configuration could let the cases without a badge pass for the
    // wrong reason.
    EXPECT_EQ(balls.balls[1].ballBuyType, std::string(c.types).substr(std::string(c.types).find(',') + 1));
    EXPECT_EQ(Shown(sui->storeNotifGO), c.badge);
    EXPECT_EQ(sui->storeBtn->autoAnim, c.badge);  // the pulse follows the badge
    EXPECT_EQ(sui->ballShopIcon->sprite, balls.balls[0].sprite);
    if (!c.badge) continue;
    sui->UpdateMarketIcon(true);  // the store opened
    EXPECT_FALSE(Shown(sui->storeNotifGO));
    EXPECT_FALSE(sui->storeBtn->autoAnim);
    // Nothing was bought, so a fresh look at the same coins brings the badge back; the forced
    // close did not change what is affordable.
    sui->UpdateMarketIcon(false);
    EXPECT_TRUE(Shown(sui->storeNotifGO));
  }
}

TEST_F(StartRewardsTest, TheSwitchesFlipTheirSettingsAndIcons) {
  dm().vibroMute = false;  // a first start without a vibrator turns it off
  ShowMenu();
  sui->OpenSettings();
  EXPECT_TRUE(HasEvent("SettingsBtnPressed"));
  struct Case {
    const char* name;
    void (StartUIController::*press)();
    // Refers to the controller's own pointer field rather than a copy, so the check follows the
    // field if a press changes it.
    Image* const& icon;
    std::string_view on, off;
  };
  StartUIController& ui = *sui;
  const Case cases[] = {
      {"sound", &StartUIController::SoundPressed, ui.soundIcon, art::kIconSoundOn, art::kIconSoundOff},
      {"music", &StartUIController::MusicPressed, ui.musicIcon, art::kIconMusicOn, art::kIconMusicOff},
      {"vibration", &StartUIController::VibroPressed, ui.vibrateIcon, art::kIconVibrateOn, art::kIconVibrateOff},
      {"flashes", &StartUIController::FlashPressed, ui.flashIcon, art::kIconFlashOn, art::kIconFlashOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(IconIs(c.icon, c.on));
    // Empties the record so that the next check sees this press alone and not the event from
    // opening the settings.
    network.events.clear();
    (ui.*c.press)();
    EXPECT_TRUE(IconIs(c.icon, c.off));
    EXPECT_EQ(HasEvent("VibrationOff"), std::string(c.name) == "vibration");  // only turning it off
    network.events.clear();
    (ui.*c.press)();
    EXPECT_TRUE(IconIs(c.icon, c.on));
    EXPECT_TRUE(network.events.empty());
  }
  // Two presses each have left all four switches on again. One more press turns three of them off,
  // and vibration, left alone, shows that the switches do not affect one another. The flash switch
  // is stored inverted: off means reduceFlashing is true.
  sui->SoundPressed();
  sui->MusicPressed();
  sui->FlashPressed();
  EXPECT_TRUE(dm().soundMute);
  EXPECT_TRUE(dm().reduceFlashing);
  EXPECT_TRUE(dm().musicMute);
  EXPECT_FALSE(dm().vibroMute);
}

TEST_F(StartRewardsTest, NotificationsTurnedOnAskTheSystemOnceInTheGamesLifetime) {
  ShowMenu();
  sui->OpenSettings();
  // This desktop's DataManager has no notification service: the system does not allow them.
  EXPECT_FALSE(dm().NotificationsEnabledByUser);
  EXPECT_TRUE(IconIs(sui->notifIcon, art::kIconNotifOff));
  // Three presses follow from an off state: on, off, on.
  sui->NotifPressed();
  EXPECT_TRUE(dm().NotificationsAsked);
  EXPECT_TRUE(dm().NotificationsEnabledByUser);
  EXPECT_TRUE(IconIs(sui->notifIcon, art::kIconNotifOn));
  sui->NotifPressed();
  EXPECT_FALSE(dm().NotificationsEnabledByUser);
  sui->NotifPressed();  // asked before: only the switch flips
  EXPECT_TRUE(dm().NotificationsEnabledByUser);
}

TEST_F(StartRewardsTest, TermsAndPrivacyNeedTheNetworkTheNoticeLinksDoNot) {
  struct Case {
    const char* name;
    bool network;
    void (StartUIController::*press)();
    size_t pages;
    bool message;
  };
  // The settings link opens both pages or, when offline, none and shows the message. The links on
  // the notice open one page each without looking at the connection.
  const Case cases[] = {
      {"settings link, online", true, &StartUIController::TermsAndPrivacyPressed, 2, false},
      {"settings link, offline", false, &StartUIController::TermsAndPrivacyPressed, 0, true},
      {"notice's terms, offline", false, &StartUIController::TermsPressed, 1, false},
      {"notice's privacy, offline", false, &StartUIController::PrivacyPressed, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Must follow SetUp, which turns the connection back on.
    networkUp = c.network;
    ShowMenu();
    StartUIController& ui = *sui;
    (ui.*c.press)();
    EXPECT_EQ(opener.opened.size(), c.pages);
    EXPECT_EQ(Shown(sui->infoPopupNode), c.message);
    if (c.message) {
      EXPECT_EQ(TextOf(sui->infoPopupNode->Find("Panel/Message")->GetComponent<Text>()), "No internet connection");
    }
  }
  // Online, the privacy policy opens first, then the terms.
  TearDown();
  SetUp();
  ShowMenu();
  sui->TermsAndPrivacyPressed();
  // An ASSERT, because the indexing below would read past the end of a shorter list.
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[0], WebPages::Address(WebPages::Page::PrivacyPolicy));
  EXPECT_EQ(opener.opened[1], WebPages::Address(WebPages::Page::TermsOfUse));
}

class SkipPanelTest : public StartRewardsTest {
 protected:
  // Loads a new menu, so coins, level and losses must already be set. The returned panel belongs
  // to that menu and is good only until the next load.
  SkipNodeScript* Open() {
    ShowMenu();
    sui->OpenSkip();
    Frames(1);
    return sui->skipNode;
  }
  bool skipShown() const { return Shown(sui->skipNode->node()); }
};

TEST_F(SkipPanelTest, ASkipForCoinsOrForAVideoRaisesTheLevelByOne) {
  struct Case {
    const char* name;
    int coins;
    bool video;     // skip by the video button (a video is ready)
    bool rewarded;  // the video earned its reward
    bool skipped;
    int coinsAfter;
  };
  // The price is 50: 80 coins leave 30, exactly 50 leave 0, and 49 buy nothing and stay untouched.
  // The video route costs no coins, but skips only if the reward was earned.
  const Case cases[] = {
      {"exactly the price", 50, false, false, true, 0},
      {"more than the price", 80, false, false, true, 30},
      {"short of coins", 49, false, false, false, 49},
      {"a watched video", 0, true, true, true, 0},
      {"a video closed early", 0, true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    dm().curLevel = 4;
    dm().curCoins = c.coins;
    // A lost game is what puts REPLAY on the button, so the change to PLAY can be seen after a
    // skip.
    dm().gameWin = false;
    dm().failsToSkip = 1;
    network.ready = c.video;
    SkipNodeScript* skip = Open();
    EXPECT_EQ(TextOf(skip->skipCostText), "50");
    EXPECT_EQ(Shown(skip->watchBtnGO), c.video);
    if (c.video) {
      skip->WatchSkip();
      // Six seconds are longer than the five after which an untouched offer lapses, so a panel
      // still open shows that the countdown has stopped.
      RunFor(6);  // the ring stands full while the video plays
      EXPECT_TRUE(skipShown());
      EXPECT_EQ(skip->closer->fillAmount(), 1.0f);
      test::ScriptedAdNetwork::CloseVideo(c.rewarded);
      Frames(1);
    } else {
      skip->BuySkip();
    }
    EXPECT_EQ(dm().curLevel, c.skipped ? 5 : 4);
    EXPECT_EQ(dm().failsToSkip, c.skipped ? 0 : 1);  // a new level counts its losses afresh
    EXPECT_EQ(dm().curCoins, c.coinsAfter);
    EXPECT_EQ(skipShown(), !c.skipped);
    // The label counts from one: stored level 4 reads LEVEL 5, and a skip to 5 reads LEVEL 6.
    EXPECT_EQ(TextOf(sui->playLevelText), c.skipped ? "LEVEL 6" : "LEVEL 5");
    EXPECT_EQ(TextOf(sui->playBtnText), c.skipped ? "PLAY" : "REPLAY");
    if (c.skipped) continue;
    // Short of coins the ring stands full; a video closed early runs it again.
    RunFor(5.2f);
    // Only unskipped cases get here, so the video flag alone tells the two endings apart: the
    // failed purchase stays open, the video closed early lapses.
    EXPECT_EQ(skipShown(), !c.video);
  }
}

TEST_F(SkipPanelTest, TheOfferLapsesFiveSecondsAfterItShowsAndSkipsTwiceWhenReopened) {
  dm().curCoins = 200;
  SkipNodeScript* skip = Open();
  // The two checks, at 4.8 s and 5.1 s, sit on either side of the five-second limit.
  RunFor(4.8f);
  EXPECT_TRUE(skipShown());
  RunFor(0.3f);
  EXPECT_FALSE(skipShown());
  sui->OpenSkip();
  Frames(1);
  // The pointer from the first opening is used again, so this test relies on OpenSkip showing the
  // same panel anew rather than building another.
  skip->BuySkip();
  sui->OpenSkip();
  Frames(1);
  skip->BuySkip();
  // Two skips at 50 coins each raise the level from 0 to 2 and take 200 coins down to 100.
  EXPECT_EQ(dm().curLevel, 2);
  EXPECT_EQ(dm().curCoins, 100);
  EXPECT_TRUE(network.events.empty());  // no event for a skip
}

}  // namespace
}  // namespace zz
