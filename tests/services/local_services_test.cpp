// LocalServices: the desktop's providers under DataManager, end to end: reminders land in the
// notification file, the best level on the local board, the permission flow registers the
// channel, and a rewarded video mutes the music through the ad network's own events.
#include "services/local_services.h"

#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "persistence/default_settings.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "engine/core/log.h"
#include "services/ad_network.h"
#include "services/ads_mediation_manager.h"
#include "services/analytics_activator.h"
#include "services/haptic_feedback.h"
#include "services/game_center_manager.h"
#include "services/local_notifications.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

// Checks the path from the game's managers through the installed providers to the files, and back.
// A LocalServices installs its providers in static slots for as long as it lives, and DataManager
// and the other managers reach them there. Where a test calls DataManager::Init(), it builds the
// services first. Results are read from the live providers, or from a second provider opened on
// the same folder, which knows only what is on disk. Scopes inside the tests stand for separate
// runs of the game.
class LocalServicesTest : public ::testing::Test {
 protected:
  // The folder is emptied before the store opens on it, so no preference or reminder of an earlier
  // test can be read back.
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-local");
    fs::remove_all(dir);
    Engine::Get().Reset();
    PreferenceStore::Open(dir.string());
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  }
  // A test's LocalServices is local to its body, so it has already uninstalled itself when this
  // runs.
  void TearDown() override {
    Engine::Get().Reset();
    PreferenceStore::Close();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(LocalServicesTest, Tutorial_RemindersOfAGiftThatIsStillCountingDown) {
  LocalServices services(dir.string(), "Ada");
  DataManager* dm = DataManager::Init();
  dm->NotificationsEnabledByUser = true;
  // Restarting the countdown puts the gift's own reminder a full wait away, 14400 seconds or four
  // hours.
  TimeManager::Instance()->ResetTimeStampForKey(DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME);
  const std::int64_t before = services.notifications().Now();

  // Losing the focus is what schedules the reminders, and regaining it below cancels them.
  Engine::Get().SetApplicationFocus(false);  // the player leaves the game

  const auto& scheduled = services.notifications().scheduled();
  // One reminder for the gift and five at fixed delays. The check has to stop the test, since the
  // lines below index up to scheduled[5].
  ASSERT_EQ(scheduled.size(), 6u);
  // In days these are 1, 2, 7, 9 and 16.
  const std::int64_t delays[] = {86400, 172800, 604800, 777600, 1382400};  // after the gift's own
  // The provider reads a running clock, so a few seconds may pass between `before` and the
  // scheduling. Five seconds either way allow for that.
  EXPECT_GE(scheduled[0].fireTimeUnixSeconds, before + 14400 - 5);
  EXPECT_LE(scheduled[0].fireTimeUnixSeconds, before + 14400 + 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(scheduled[i + 1].fireTimeUnixSeconds - before, delays[i], 5);
  for (const ScheduledNotification& n : scheduled) {
    EXPECT_EQ(n.title, build::kDisplayName);
    EXPECT_EQ(n.channelId, "channel_id");
    EXPECT_FALSE(n.text.empty());
  }
  // The provider opened on the next line reads the folder anew, so pending writes have to be on
  // disk first. The same holds for the cancellation further down.
  services.Flush();
  EXPECT_EQ(LocalNotificationProvider(dir.string()).scheduled().size(), 6u);  // on disk

  Engine::Get().SetApplicationFocus(true);  // back: they are cancelled
  EXPECT_TRUE(services.notifications().scheduled().empty());
  services.Flush();
  EXPECT_TRUE(LocalNotificationProvider(dir.string()).scheduled().empty());
}

TEST_F(LocalServicesTest, TheBestLevelReachesTheLocalBoard) {
  {
    LocalServices services(dir.string(), "Ada");
    DataManager* dm = DataManager::Init();
    // Level 9 is the first result, so it counts as a best and is reported. Level 5 is lower, so
    // the second call returns false and the board keeps its single row of 9.
    dm->curLevel = 9;
    EXPECT_TRUE(dm->UpdateBestScore());  // signs in on first use, then reports
    dm->curLevel = 5;
    EXPECT_FALSE(dm->UpdateBestScore());
    ASSERT_NE(GameCenterManager::Instance(), nullptr);
    EXPECT_TRUE(GameCenterManager::Instance()->serviceAvailable());
  }
  LocalGameServices board(dir.string(), "reader");
  const auto rows = board.Entries(build::kLeaderboardHighLevelId);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].player, "Ada");
  EXPECT_EQ(rows[0].score, 9);
}

// ProcessNotifications() both registers the channel and leaves the user's own switch on. The cup
// shows up here only as a request: OnShowRequested fires once, and the listener counts it.
TEST_F(LocalServicesTest, ThePermissionFlowRegistersTheChannelAndTheCupOpensTheBoard) {
  LocalServices services(dir.string(), "Ada");
  DataManager* dm = DataManager::Init();
  EXPECT_TRUE(dm->NotificationsEnabledInSystem());
  dm->ProcessNotifications();
  ASSERT_EQ(services.notifications().channels().size(), 1u);
  EXPECT_EQ(services.notifications().channels()[0].name, "Default Channel");
  EXPECT_TRUE(dm->NotificationsEnabledByUser);

  int opened = 0;
  services.gameServices().OnShowRequested.Add([&] { ++opened; });
  dm->ShowLeaderboard();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(dm->MakeNativeReview());
}

// No video is loaded or shown. The network's events are raised by hand, which tests the wiring
// alone: displayed mutes with true, hidden unmutes with false.
TEST_F(LocalServicesTest, ARewardedVideoMutesTheMusicThroughTheNetworksEvents) {
  LocalServices services(dir.string(), "Ada");
  DataManager::Init();
  std::vector<bool> music;
  const auto token = DataManager::OnMusicMuteChanged.Add([&](bool m) { music.push_back(m); });
  AdNetworkEvents::OnRewardedAdDisplayed.Invoke();
  AdNetworkEvents::OnRewardedAdHidden.Invoke();
  // The event is static and the listener writes to a local vector, so it must not stay behind.
  DataManager::OnMusicMuteChanged.Remove(token);
  EXPECT_EQ(music, (std::vector<bool>{true, false}));
}

// The slots are plain static pointers into the services, so any left set after the scope would
// point at destroyed objects. The addresses are compared, not just tested for null, to show that
// each slot holds this very instance. The analytics object fills two slots, and both have to be
// emptied.
TEST_F(LocalServicesTest, LeavingUninstallsWhatWasInstalled) {
  {
    LocalServices services(dir.string(), "Ada");
    EXPECT_EQ(LocalNotifications::provider(), &services.notifications());
    EXPECT_EQ(GameCenterManager::services(), &services.gameServices());
    EXPECT_EQ(AdsMediationManager::network(), &services.ads());
    EXPECT_EQ(AdsMediationManager::analytics(), &services.analytics());
    EXPECT_EQ(AnalyticsActivator::sdk(), &services.analytics());
    EXPECT_TRUE(HapticFeedback::IsSupport());
    EXPECT_TRUE(services.analytics().activated());  // started with the services
  }
  EXPECT_EQ(LocalNotifications::provider(), nullptr);
  EXPECT_EQ(GameCenterManager::services(), nullptr);
  EXPECT_EQ(AdsMediationManager::network(), nullptr);
  EXPECT_EQ(AdsMediationManager::analytics(), nullptr);
  EXPECT_EQ(AnalyticsActivator::sdk(), nullptr);
  EXPECT_EQ(HapticFeedback::vibrator(), nullptr);
  EXPECT_FALSE(DataManager::services().NotificationsEnabled());  // back to a device without services
}

TEST_F(LocalServicesTest, AReminderDueWhileTheGameWasClosedIsShownAtTheNextStart) {
  {
    LocalNotificationProvider earlier(dir.string());
    // The time lies 30 seconds in the past, so the reminder is already overdue when the next run
    // opens the folder.
    earlier.Schedule({"channel_id", build::kDisplayName, "Your free gift is ready!", "icon_0", "icon_1",
                      earlier.Now() - 30});
  }
  std::vector<std::string> lines;
  // The sink is in place before the services are built, so a line written during their
  // construction is caught too.
  Log::SetSink([&](LogLevel, std::string_view text) {
    if (text.rfind("Notification: ", 0) == 0) lines.emplace_back(text);
  });
  {
    // Desktop notifications are switched off so that the test puts nothing on a real screen. The
    // log line is still written, and it is what the test checks.
    LocalServices services(dir.string(), "Ada", {.desktopNotifications = false});
    DataManager::Init();
    Engine::Get().RunFrames(2);
    Engine::Get().SetApplicationFocus(true);  // the game's own reminders are cancelled now
  }
  Log::SetSink(nullptr);
  // Exactly one line: neither the frames nor the cancellation on focus may show the reminder
  // again.
  EXPECT_EQ(lines, std::vector<std::string>{std::string("Notification: ") + build::kDisplayName +
                                            ": Your free gift is ready!"});
}

TEST(LocalPlayerNameTest, TakenFromTheAccountAndKeptPrintable) {
  const char* user = std::getenv("USER");
  const char* logname = std::getenv("LOGNAME");
  // Copies are needed because setenv and unsetenv may invalidate the pointers getenv returned.
  // From here on those pointers only tell whether the variable was set.
  const std::string keepUser = user ? user : "", keepLogname = logname ? logname : "";
  struct Case {
    const char* user;
    const char* name;
  };
  // Blanks and tabs are dropped, so "a b\tc" becomes "abc". An empty account gives "Player", and
  // the 40 digits are cut to 32.
  const Case cases[] = {{"ada", "ada"}, {"a b\tc", "abc"}, {"", "Player"},
                        {"0123456789012345678901234567890123456789", "01234567890123456789012345678901"}};
  ::unsetenv("LOGNAME");
  for (const Case& c : cases) {
    ::setenv("USER", c.user, 1);
    EXPECT_EQ(LocalServices::DefaultPlayerName(), c.name) << c.user;
  }
  // A variable that was not set before is removed again, not left empty. LOGNAME needs no such
  // branch, since the test has already unset it.
  if (user) ::setenv("USER", keepUser.c_str(), 1); else ::unsetenv("USER");
  if (logname) ::setenv("LOGNAME", keepLogname.c_str(), 1);
}

}  // namespace
}  // namespace zz
