// The desktop's rewarded videos: loads that take their time and sometimes find no fill, a video
// that counts down on real time and pays at its end, and one closed early that pays nothing.
#include "services/local_ad_network.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/ui_system.h"
#include "engine/storage/preference_store.h"
#include "services/ads_mediation_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zz {
namespace {

class LocalAdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Screen::Reset();
    PreferenceStore::Close();  // a memory-only store for the consent flag
    // Asks for both systems after the reset, so the video's screen and the clicks on it have
    // something to work with.
    InputSystem::Get();
    UISystem::Get();
  }
  void TearDown() override {
    AdsMediationManager::SetNetwork(nullptr);
    Engine::Get().Reset();
    // The pause test sets the scale to 0, which would otherwise freeze scaled time for the tests
    // after it.
    Time::SetTimeScale(1);
    PreferenceStore::Close();
  }
  // Counts 60 frames to the second, so 1.05 s is 63 frames. Rounding keeps a product that lands
  // just under a whole number from losing a frame.
  static void RunFor(float seconds) { Engine::Get().RunFrames(static_cast<int>(std::lround(seconds * 60))); }
  // The manager over `network`, started, with its first load asked for.
  static AdsMediationManager* StartAds(LocalAdNetwork& network) {
    // The network is set before the manager is asked for, so the first load already goes to it.
    AdsMediationManager::SetNetwork(&network);
    AdsMediationManager* ads = AdsMediationManager::Instance();
    Engine::Get().RunFrames(2);  // Start, then the SDK's answer
    return ads;
  }
  // Short times keep the frame counts low, and the fixed seed makes the random fills the same in
  // each run. A failure chance of 0 always fills and 1 never does.
  static LocalAdNetwork::Options Quick(float failure = 0) {
    LocalAdNetwork::Options o;
    o.loadSeconds = 1;
    o.videoSeconds = 3;
    o.fillFailureChance = failure;
    o.seed = 7;
    return o;
  }
};

TEST_F(LocalAdNetworkTest, Tutorial_AVideoLoadsPlaysAndPaysAfterItCloses) {
  LocalAdNetwork network(Quick());
  AdsMediationManager* ads = StartAds(network);
  EXPECT_TRUE(network.loading());
  EXPECT_FALSE(ads->IsRewardedAdAvailable());
  RunFor(1.05f);
  ASSERT_TRUE(ads->IsRewardedAdAvailable());

  int rewards = 0;
  // Adding the bool counts only paid videos, as a callback with false adds 0.
  ASSERT_TRUE(ads->ShowRewardedVideo([&rewards](bool ok) { rewards += ok; }));
  EXPECT_TRUE(network.showing());
  // At 2.9 s the 3 s video is still running. The 0.2 s after the check take it past its end.
  RunFor(2.9f);
  EXPECT_EQ(rewards, 0);  // nothing until the video has closed
  RunFor(0.2f);
  EXPECT_FALSE(network.showing());
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(network.loading());  // the next one is on its way
  // Long enough for the next video to load, and the finished one must not pay a second time.
  RunFor(5);
  EXPECT_EQ(rewards, 1);
}

TEST_F(LocalAdNetworkTest, ALoadFillsOrFailsAndAFailureIsRetriedLater) {
  struct Case {
    const char* name;
    float failure;
    bool readyAfterLoad;
  };
  const Case cases[] = {{"always fills", 0, true}, {"never fills", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new engine and manager, so the fixture's own steps are run again by hand
    // inside the loop.
    TearDown();
    SetUp();
    LocalAdNetwork network(Quick(c.failure));
    AdsMediationManager* ads = StartAds(network);
    // The load takes 1 s, so this stops just before its answer and the 0.2 s below step just past
    // it.
    RunFor(0.9f);
    EXPECT_FALSE(ads->IsRewardedAdAvailable());  // a load takes its time
    RunFor(0.2f);
    EXPECT_EQ(ads->IsRewardedAdAvailable(), c.readyAfterLoad);
    EXPECT_EQ(ads->retryAttempt(), c.readyAfterLoad ? 0 : 1);
    if (!c.readyAfterLoad) {
      EXPECT_FALSE(network.loading());
      // The failure came at about 1 s, so the retry is due at about 3 s. This stops at about 3.15
      // s, when the second load is still running and can be seen.
      RunFor(2.05f);  // the manager asks again after 2 s
      EXPECT_TRUE(network.loading());
    }
    // Takes the network from the manager while it still exists; it is a local of this pass and is
    // destroyed at the closing brace.
    TearDown();
  }
}

TEST_F(LocalAdNetworkTest, SomeLoadsFindNoFill) {
  LocalAdNetwork::Options o = Quick(0.3f);
  // With no loading time one frame is enough for an answer, which keeps 400 loads quick.
  o.loadSeconds = 0;
  LocalAdNetwork network(o);
  int filled = 0, failed = 0;
  // The events are static and outlive the test, while the handlers refer to its local counters.
  // The tokens are kept to remove the handlers at the end.
  auto a = AdNetworkEvents::OnRewardedAdLoaded.Add([&] { ++filled; });
  auto b = AdNetworkEvents::OnRewardedAdLoadFailed.Add([&](std::string_view why) {
    EXPECT_EQ(why, LocalAdNetwork::kNoFillMessage);
    ++failed;
  });
  for (int i = 0; i < 400; ++i) {
    network.LoadRewardedAd("unit");
    Engine::Get().RunFrames(1);
    // A filled video is shown and closed at once, so the next pass has to load a new one.
    if (network.IsRewardedAdReady("unit")) {
      network.ShowRewardedAd("unit");
      network.CloseVideo();
      Engine::Get().RunFrames(1);
    }
  }
  AdNetworkEvents::OnRewardedAdLoaded.Remove(a);
  AdNetworkEvents::OnRewardedAdLoadFailed.Remove(b);
  EXPECT_EQ(filled + failed, 400);
  // A chance of 0.3 over 400 loads gives about 120 failures. The limits allow 20 to 40 percent, so
  // the test checks the rate and not one exact sequence.
  EXPECT_GT(failed, 80);  // about 30 %
  EXPECT_LT(failed, 160);
}

TEST_F(LocalAdNetworkTest, AVideoClosedEarlyPaysNothingAndTheNextOneLoads) {
  LocalAdNetwork network(Quick());
  AdsMediationManager* ads = StartAds(network);
  RunFor(1.1f);
  int rewards = 0, finished = 0;
  auto token = AdsMediationManager::OnAdVideoFinished.Add([&finished] { ++finished; });
  ASSERT_TRUE(ads->ShowRewardedVideo([&rewards](bool ok) { rewards += ok; }));
  RunFor(1);
  // One of the three seconds has passed. The tolerance of 0.05 s covers about three frames.
  EXPECT_NEAR(network.secondsLeft(), 2, 0.05f);

  // The close button in the corner of the video.
  Node* video = SceneManager::persistentScene()->FindRoot("(ads) RewardedVideo");
  ASSERT_NE(video, nullptr);
  // Takes the button's place from the layout on screen, so the click still hits its middle if the
  // button moves or changes size.
  const Rect close = RectTransform::Of(video->Find("Close"))->screenRect();
  // Press and release are sent in different frames, at the same point, so the UI sees a complete
  // click.
  InputSystem::Get().InjectPointerDown(close.x + close.width / 2, close.y + close.height / 2);
  Engine::Get().RunFrames(1);
  InputSystem::Get().InjectPointerUp(close.x + close.width / 2, close.y + close.height / 2);
  Engine::Get().RunFrames(2);

  EXPECT_FALSE(network.showing());
  // The finished event comes for a video closed early as well, so it says nothing about a reward.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(network.loading());
  AdsMediationManager::OnAdVideoFinished.Remove(token);
}

TEST_F(LocalAdNetworkTest, AVideoRunsOnRealTimeWhileTheGameIsPaused) {
  LocalAdNetwork network(Quick());
  AdsMediationManager* ads = StartAds(network);
  RunFor(1.1f);
  int rewards = 0;
  ASSERT_TRUE(ads->ShowRewardedVideo([&rewards](bool ok) { rewards += ok; }));
  // Scaled time stands still from here on, so the reward can only come if the countdown uses
  // unscaled time.
  Time::SetTimeScale(0);
  RunFor(3.1f);
  EXPECT_EQ(rewards, 1);
}

TEST_F(LocalAdNetworkTest, ShowingWithNothingReadyFailsToDisplay) {
  LocalAdNetwork network(Quick());
  std::vector<std::string> failures;
  auto token = AdNetworkEvents::OnRewardedAdDisplayFailed.Add(
      [&failures](std::string_view why) { failures.emplace_back(why); });
  // Nothing has been loaded yet, so this is the first of the two failures counted below.
  network.ShowRewardedAd("unit");
  network.LoadRewardedAd("unit");
  RunFor(1.1f);
  network.ShowRewardedAd("another unit");  // ready, but for another unit
  AdNetworkEvents::OnRewardedAdDisplayFailed.Remove(token);
  EXPECT_EQ(failures.size(), 2u);
  EXPECT_FALSE(network.showing());
  // A failed request for another unit doesn't use up the video that is ready.
  EXPECT_TRUE(network.IsRewardedAdReady("unit"));
}

TEST_F(LocalAdNetworkTest, AnEngineResetDropsTheVideoOnScreen) {
  LocalAdNetwork network(Quick());
  network.LoadRewardedAd("unit");
  RunFor(1.1f);
  network.ShowRewardedAd("unit");
  ASSERT_TRUE(network.showing());
  // The network is owned by the test and outlives the reset, so it has to notice that its video is
  // gone.
  Engine::Get().Reset();
  EXPECT_FALSE(network.showing());
  int hidden = 0;
  auto token = AdNetworkEvents::OnRewardedAdHidden.Add([&hidden] { ++hidden; });
  // Four seconds are more than the video's three, so a countdown that survived the reset would
  // have raised the hidden event by now.
  RunFor(4);
  AdNetworkEvents::OnRewardedAdHidden.Remove(token);
  EXPECT_EQ(hidden, 0);
  network.LoadRewardedAd("unit");  // and works on in the new run
  RunFor(1.1f);
  EXPECT_TRUE(network.IsRewardedAdReady("unit"));
}

TEST_F(LocalAdNetworkTest, TrackedEventsGoToTheSink) {
  LocalAdNetwork network(Quick());
  std::vector<std::string> lines;
  // The parameters come in a map, which is sorted by name, so the joined text is the same each
  // time.
  network.SetEventSink([&lines](std::string_view name, const std::map<std::string, std::string>& p) {
    std::string line(name);
    for (const auto& [k, v] : p) line += " " + k + "=" + v;
    lines.push_back(line);
  });
  AdsMediationManager* ads = StartAds(network);
  // The level goes in as the number 12 and reaches the sink as the text "12".
  ads->TrackEvent("LevelWin_", {{"level", 12}});
  EXPECT_EQ(lines, std::vector<std::string>{"LevelWin_ level=12"});
}

}  // namespace
}  // namespace zz
