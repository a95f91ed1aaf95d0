// The edge cases of rewarded videos, leaderboards and device services that matter, played
// against the desktop's own providers (LocalServices): videos that never come, rewards paid once
// after the close, early closes, the load back-off, the vibration switch, reports while signed
// out, and the revenue of each video in events.jsonl.
#include "services/local_services.h"

#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/rumble.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "services/ad_network.h"
#include "services/ads_mediation_manager.h"
#include "services/game_center_manager.h"
#include "services/haptic_feedback.h"
#include "services/local_ad_settings.h"
#include "services/rumble_vibrator.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

// Plays the game's ad, leaderboard and vibration code over real local providers, on frames the
// tests step themselves at 60 to the second. Most tests set remote configuration first, then build
// a LocalServices on the scratch folder, then ask the game's managers for something. The fixture
// listens to the video events and Recorder() adds the reward callback, so `order` holds one
// timeline of what the player would see. Results that outlive a run are read back from files in
// the same folder. The managers' events are static, so whatever a test adds to them has to be
// removed again.
class LocalEdgeCasesTest : public ::testing::Test {
 protected:
  // Some tests also call this by hand between table rows, so it has to clear everything a former
  // row left, `order` included. The one-second load and three-second video set here are what the
  // waits in the tests are measured against.
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-edge");
    fs::remove_all(dir);
    order.clear();
    Engine::Get().Reset();
    PreferenceStore::Open(dir.string());
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    RemoteConfig::Set(std::string(LocalAdSettings::kLoadSeconds), 1.0);
    RemoteConfig::Set(std::string(LocalAdSettings::kVideoSeconds), 3.0);
    started = AdsMediationManager::OnAdVideoStarted.Add([this] { order.push_back("started"); });
    finished = AdsMediationManager::OnAdVideoFinished.Add([this] { order.push_back("finished"); });
  }
  // The listeners capture this fixture and sit in static events, so they must be gone before the
  // fixture is. The log sink is dropped for the same reason: a test's sink may refer to its
  // locals.
  void TearDown() override {
    AdsMediationManager::OnAdVideoStarted.Remove(started);
    AdsMediationManager::OnAdVideoFinished.Remove(finished);
    Log::SetSink(nullptr);
    Engine::Get().Reset();
    PreferenceStore::Close();
    fs::remove_all(dir);
  }
  // Rounding matters: 1.05f times 60 comes out just under 63, so a plain cast would run 62 frames,
  // where lround gives 63.
  static void RunFor(float seconds) { Engine::Get().RunFrames(static_cast<int>(std::lround(seconds * 60))); }
  static void FillRate(double rate) { RemoteConfig::Set(std::string(LocalAdSettings::kFillRate), rate); }
  // The manager started over the services' network, its first load asked for.
  static AdsMediationManager* StartAds() {
    AdsMediationManager* ads = AdsMediationManager::Instance();
    Engine::Get().RunFrames(2);  // Start, then the SDK's answer
    return ads;
  }
  // The answer goes into the same list as the video events, so one comparison checks both what was
  // called and in which order. A callback with false would show as "no reward", which no test
  // expects: after an early close the callback is simply not called.
  std::function<void(bool)> Recorder() {
    return [this](bool rewarded) { order.push_back(rewarded ? "reward" : "no reward"); };
  }
  // A missing file gives an empty list, while a line that is not valid JSON throws and so fails
  // the test.
  std::vector<nlohmann::json> Events() const {
    std::ifstream in(dir / JsonlAnalytics::kFileName);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  fs::path dir;
  std::vector<std::string> order;
  Event<>::Token started = 0, finished = 0;
};

// The countdown alone pays nothing: after 3.5 seconds of a three-second video, watchedToEnd() is
// true while the list still holds only "started". The close then brings "finished" first and the
// reward after it.
TEST_F(LocalEdgeCasesTest, Tutorial_AVideoWatchedInTheWindowPaysAfterItsClose) {
  FillRate(1);  // always a video
  LocalServices services(dir.string(), "Ada");
  services.ads().SetHoldAfterEnd(true);  // as the window's overlay does
  AdsMediationManager* ads = StartAds();
  RunFor(1.05f);
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  RunFor(3.5f);  // the countdown is over; the player has not closed it yet
  EXPECT_TRUE(services.ads().watchedToEnd());
  EXPECT_EQ(order, std::vector<std::string>{"started"});
  services.ads().CloseVideo();  // the close button
  Engine::Get().RunFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"started", "finished", "reward"}));
}

// Both ways of ending a video are crossed with the hold setting. An early close comes at 1.5 of
// the 3 seconds, and gives the same two entries whether or not the video would have waited for its
// button.
TEST_F(LocalEdgeCasesTest, RewardedVideosAgainstTheLocalNetwork) {
  enum class Player { WatchesHeadless, WatchesAndCloses, ClosesEarly };
  struct Case {
    const char* name;
    bool hold;  // the window's overlay: the video waits for its close button
    Player player;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"headless, played out", false, Player::WatchesHeadless, {"started", "finished", "reward"}},
      {"window, closed after the countdown", true, Player::WatchesAndCloses, {"started", "finished", "reward"}},
      {"headless, closed early", false, Player::ClosesEarly, {"started", "finished"}},
      {"window, closed early", true, Player::ClosesEarly, {"started", "finished"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework prepares the fixture once for the whole test, so each row renews it by hand.
    // The first call here undoes the framework's own SetUp, and the last row is left to the
    // framework's TearDown. The former row's services are already destroyed, being local to the
    // loop body.
    TearDown();
    SetUp();
    FillRate(1);
    LocalServices services(dir.string(), "Ada");
    services.ads().SetHoldAfterEnd(c.hold);
    AdsMediationManager* ads = StartAds();
    // This runs 63 frames, just past the 60 of the one-second load, so a video is ready to show.
    RunFor(1.05f);
    ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
    if (c.player == Player::ClosesEarly) {
      RunFor(1.5f);
      services.ads().CloseVideo();
      Engine::Get().RunFrames(1);
    } else {
      // This runs 183 frames: three past the end of the video, yet far short of the 60 the next
      // load needs. That is why loading() can still be true below.
      RunFor(3.05f);
      if (c.player == Player::WatchesAndCloses) {
        EXPECT_EQ(order, std::vector<std::string>{"started"});  // nothing before the close
        services.ads().CloseVideo();
        Engine::Get().RunFrames(1);
      }
    }
    EXPECT_EQ(order, c.order);
    EXPECT_FALSE(services.ads().showing());
    EXPECT_TRUE(services.ads().loading());  // the next video is on its way
    // Ten seconds let the next load finish as well. Nobody asks to show that video, so the list
    // has to stay as it was.
    RunFor(10);
    EXPECT_EQ(order, c.order);  // and nothing more is paid
  }
}

// Recorder() would add an entry for either answer, so an empty list at the end shows that no
// callback came, neither with true nor with false. The long last run gives a late callback time to
// appear.
TEST_F(LocalEdgeCasesTest, WithNoVideoToBeHadShowingReturnsFalseAndNeverCallsBack) {
  FillRate(0);  // "no video"
  LocalServices services(dir.string(), "Ada");
  AdsMediationManager* ads = StartAds();
  for (int attempt = 0; attempt < 3; ++attempt) {
    RunFor(5);
    EXPECT_FALSE(ads->IsRewardedAdAvailable());
    EXPECT_FALSE(ads->ShowRewardedVideo(Recorder()));
  }
  RunFor(120);
  EXPECT_TRUE(order.empty());  // never started, never called back
}

TEST_F(LocalEdgeCasesTest, SixFailedLoadsWaitTwiceAsLongEachTimeAndTheSeventh64SecondsAgain) {
  FillRate(0);
  RemoteConfig::Set(std::string(LocalAdSettings::kLoadSeconds), 0.0);  // each load fails at once
  LocalServices services(dir.string(), "Ada");
  std::vector<std::uint64_t> failedAt;  // frames
  // The listener writes to a local vector, so it is removed right after the run, before the ASSERT
  // below can leave the test early.
  const auto token =
      AdNetworkEvents::OnRewardedAdLoadFailed.Add([&](std::string_view) { failedAt.push_back(Time::frameCount()); });
  StartAds();
  // The waits add up to 190 seconds. The extra second covers the few frames that the start and the
  // loads themselves take.
  RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
  AdNetworkEvents::OnRewardedAdLoadFailed.Remove(token);
  const int waits[] = {2, 4, 8, 16, 32, 64, 64};
  // Seven waits lie between eight failures. The check has to stop the test, since the loop reads
  // up to failedAt[7].
  ASSERT_GE(failedAt.size(), 8u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i + 1);
    const auto frames = static_cast<int>(failedAt[i + 1] - failedAt[i]);
    // The first wait of 2 seconds is 120 frames, so anything from 118 to 122 passes.
    EXPECT_NEAR(frames, waits[i] * 60, 2);  // the wait, then the load's one frame
  }
}

TEST_F(LocalEdgeCasesTest, EachVideoShownReportsItsRevenueToEventsJsonl) {
  FillRate(1);
  RemoteConfig::Set(std::string(LocalAdSettings::kRevenue), 0.02);
  {
    // The services live in their own scope, so the file is read only after they are gone.
    LocalServices services(dir.string(), "Ada");
    AdsMediationManager* ads = StartAds();
    for (int video = 0; video < 2; ++video) {
      RunFor(1.05f);
      ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
      // The video ends after about 180 of these 186 frames and the next load begins. With the 63
      // frames at the top of the loop it gets more than the 60 it needs, so the second video is
      // ready in time.
      RunFor(3.1f);
    }
  }
  std::vector<double> revenue;
  std::vector<std::string> events;
  for (const auto& line : Events()) {
    if (line["kind"] == "ad_revenue") {
      revenue.push_back(line["amount"]);
      EXPECT_EQ(line["currency"], "USD");
    }
    if (line["kind"] == "event") events.push_back(line["name"]);
  }
  // The amounts are compared exactly, so a figure that lost digits on its way through the text
  // file would fail.
  EXPECT_EQ(revenue, (std::vector<double>{0.02, 0.02}));
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded_receive_reward", "rewarded_receive_reward"}));
}

// A value out of range is replaced, not clamped: a fill rate of 1.5 gives the default failure
// chance, where clamping to 1 would give 0. Zero is within range for both the fill rate and the
// revenue, and a whole number is accepted where a fraction could stand.
TEST_F(LocalEdgeCasesTest, VideoSettingsOutOfTheirRangeFallBackToTheDefaults) {
  struct Case {
    const char* name;
    std::string_view key;
    RemoteValue value;
    float fillFailure, loadSeconds, videoSeconds;
    double revenue;
  };
  const float defaultFailure = 1 - LocalAdSettings::kDefaultFillRate;
  // Each row sets a single key, so its other columns must show the defaults: 1.5 seconds to load,
  // 5 seconds of video and 0.01 of revenue.
  const Case cases[] = {
      {"a fill rate of 0", LocalAdSettings::kFillRate, 0.0, 1, 1.5f, 5, 0.01},
      {"a revenue of two cents", LocalAdSettings::kRevenue, 0.02, defaultFailure, 1.5f, 5, 0.02},
      {"a fill rate above 1", LocalAdSettings::kFillRate, 1.5, defaultFailure, 1.5f, 5, 0.01},
      {"a negative load", LocalAdSettings::kLoadSeconds, -1.0, defaultFailure, 1.5f, 5, 0.01},
      {"a whole number", LocalAdSettings::kVideoSeconds, int64_t{8}, defaultFailure, 1.5f, 8, 0.01},
      {"text for a number", LocalAdSettings::kVideoSeconds, std::string("long"), defaultFailure, 1.5f, 5, 0.01},
      {"an hour-long video", LocalAdSettings::kVideoSeconds, 3600.0, defaultFailure, 1.5f, 5, 0.01},
      {"no revenue", LocalAdSettings::kRevenue, 0.0, defaultFailure, 1.5f, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This also drops the load and video lengths from SetUp, which would otherwise hide the
    // defaults.
    RemoteConfig::Reset();
    RemoteConfig::Set(std::string(c.key), c.value);
    const LocalAdNetwork::Options o = LocalAdSettings::Read();
    EXPECT_NEAR(o.fillFailureChance, c.fillFailure, 1e-6);
    EXPECT_FLOAT_EQ(o.loadSeconds, c.loadSeconds);
    EXPECT_FLOAT_EQ(o.videoSeconds, c.videoSeconds);
    EXPECT_EQ(o.revenuePerVideo, c.revenue);
  }
}

// Vibrations through the desktop's rumble, with a recording controller in place of SDL's.
class CountingOutput : public RumbleOutput {
 public:
  // A call with both values at zero is not counted, so the count holds only calls that would make
  // something shake.
  int Rumble(std::uint16_t low, std::uint16_t high, std::uint32_t) override {
    if (low > 0 || high > 0) ++rumbles;
    return 1;
  }
  int rumbles = 0;
};

TEST_F(LocalEdgeCasesTest, TheVibrationSwitchSilencesEveryVibration) {
  using H = HapticFeedback;
  CountingOutput output;
  GamepadRumble rumble(&output);
  RumbleVibrator vibrator(rumble);
  // The vibrator is installed through a static pointer but lives in this test, so it must be taken
  // out again before the test returns. The checks in between are EXPECTs, which do not leave
  // early.
  H::SetVibrator(&vibrator);
  DataManager* dm = DataManager::Init();
  struct Case {
    const char* name;
    void (*request)();
    int rumbles;  // when vibration is on
  };
  const Case cases[] = {
      {"light impact", [] { H::Impact(H::ImpactStyle::Light); }, 1},
      {"medium impact", [] { H::Impact(H::ImpactStyle::Medium); }, 1},
      {"heavy impact", [] { H::Impact(H::ImpactStyle::Heavy); }, 1},
      {"success", [] { H::Notification(H::NotificationType::Success); }, 2},
      {"warning", [] { H::Notification(H::NotificationType::Warning); }, 2},
      {"error", [] { H::Notification(H::NotificationType::Error); }, 2},
  };
  // The unmuted pass comes first and shows that every request does rumble. The zeros of the second
  // pass can then only come from the switch.
  for (bool muted : {false, true}) {
    dm->vibroMute = muted;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (muted ? ", muted" : ""));
      output.rumbles = 0;
      c.request();
      RunFor(1);  // a pattern's second rumble comes later
      EXPECT_EQ(output.rumbles, muted ? 0 : c.rumbles);
    }
  }
  EXPECT_TRUE(H::IsSupport());  // rumble counts as haptics, controller or not
  H::SetVibrator(nullptr);
}

// The cup depends on the sign-in alone, while a stored score also needs a board name that matches
// exactly. So "high_level" stores nothing, yet the cup still opens.
TEST_F(LocalEdgeCasesTest, ReportsAndTheCupWhileSignedOutOrForUnknownBoardsDoNothing) {
  struct Case {
    const char* name;
    const char* player;  // "": no local player, the sign-in fails
    const char* board;
    bool stored;
    bool cupOpens;
  };
  const Case cases[] = {
      {"signed in", "Ada", "HIGH_LEVEL", true, true},
      {"signed out", "", "HIGH_LEVEL", false, false},
      {"a board not in the table", "Ada", "LOW_LEVEL", false, true},
      {"a name that differs in case", "Ada", "high_level", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::vector<std::string> gcmLines;
    // The sink is set after SetUp because the TearDown just above clears it. Searching backwards
    // from position 0 matches only text that begins with the prefix.
    Log::SetSink([&](LogLevel, std::string_view text) {
      if (text.rfind("GCM: Reporting", 0) == 0) gcmLines.emplace_back(text);
    });
    {
      LocalServices services(dir.string(), c.player);
      int opened = 0;
      services.gameServices().OnShowRequested.Add([&] { ++opened; });
      GameCenterManager* gcm = GameCenterManager::Instance();
      EXPECT_EQ(gcm->serviceAvailable(), *c.player != '\0');
      gcm->ReportScore(c.board, 12);
      DataManager::Init()->ShowLeaderboard();  // the cup button
      EXPECT_EQ(opened, c.cupOpens ? 1 : 0);
      services.Flush();
    }
    Log::SetSink(nullptr);
    // The first services are destroyed by now, so this second instance sees only what reached the
    // file. It reports no score itself, so its own name adds no row.
    LocalGameServices reader(dir.string(), "reader");
    EXPECT_EQ(reader.Entries(build::kLeaderboardHighLevelId).size(), c.stored ? 1u : 0u);
    EXPECT_EQ(gcmLines.size(), c.stored ? 1u : 0u);  // nothing is even logged
  }
}

}  // namespace
}  // namespace zz
