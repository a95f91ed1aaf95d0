// AdsMediationManager: one rewarded video kept loaded, shown on request, its reward granted only
// after a rewarded video has closed; failed loads retried with a growing wait.
#include "services/ads_mediation_manager.h"

#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "persistence/secure_prefs.h"
#include "services/ad_network.h"
#include "services/analytics_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zz {
namespace {

// Runs the ads manager against a fake network that only counts and records, while the tests play
// the SDK's part by firing AdNetworkEvents by hand. A normal run goes from StartAds, which brings
// the first load, through ShowRewardedVideo and the reward event to the hidden event, which pays
// out and loads again. Started, finished and the callback all write to one list, so their sequence
// is checked too. Network, analytics and events are static, so the fixture connects and
// disconnects them around each test.
class FakeNetwork : public AdNetwork {
 public:
  void SetSdkKey(std::string_view key) override { sdkKey = key; }
  void SetHasUserConsent(bool consent) override { consents.push_back(consent); }
  void SetVerboseLogging(bool enabled) override { verbose = enabled; }
  void InitializeSdk() override { ++initialized; }
  void LoadRewardedAd(std::string_view unit) override {
    ++loads;
    lastUnit = unit;
  }
  bool IsRewardedAdReady(std::string_view) override { return ready; }
  void ShowRewardedAd(std::string_view) override {
    ++shows;
    // Showing uses the video up, so a test must set ready again before it shows another.
    ready = false;
  }
  void TrackEvent(std::string_view name, const std::map<std::string, std::string>& parameters) override {
    events.push_back(std::string(name));
    lastParameters = parameters;
  }
  void ShowMediationDebugger() override { ++debugger; }

  std::string sdkKey, lastUnit;
  std::vector<bool> consents;
  bool verbose = false, ready = false;
  int initialized = 0, loads = 0, shows = 0, debugger = 0;
  std::vector<std::string> events;
  std::map<std::string, std::string> lastParameters;
};

class FakeAnalytics : public AnalyticsSdk {
 public:
  void Activate(std::string_view, bool) override {}
  void ReportAdRevenue(double amount, std::string_view currency) override {
    // std::to_string writes six decimals, so 0.25 is stored as "0.250000 USD".
    revenue.push_back(std::to_string(amount) + " " + std::string(currency));
  }
  std::vector<std::string> revenue;
};

class AdsMediationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PreferenceStore::Close();  // a memory-only store for the consent flag
    AdsMediationManager::SetNetwork(&network);
    AdsMediationManager::SetAnalytics(&analytics);
    started = AdsMediationManager::OnAdVideoStarted.Add([this] { order.push_back("started"); });
    finished = AdsMediationManager::OnAdVideoFinished.Add([this] { order.push_back("finished"); });
  }
  void TearDown() override {
    // The handlers capture this fixture and the events outlive it, so they must be removed before
    // the fixture is destroyed.
    AdsMediationManager::OnAdVideoStarted.Remove(started);
    AdsMediationManager::OnAdVideoFinished.Remove(finished);
    Engine::Get().Reset();
    // Both fakes are members of the fixture, and the static pointers must not be left pointing at
    // them once it is gone.
    AdsMediationManager::SetNetwork(nullptr);
    AdsMediationManager::SetAnalytics(nullptr);
    PreferenceStore::Close();
  }
  // Creates the manager and lets it start the SDK, which reports that it is up.
  AdsMediationManager* StartAds() {
    AdsMediationManager* ads = AdsMediationManager::Instance();
    Engine::Get().RunFrames(1);
    // The fake's InitializeSdk only counts the call, so the report that the SDK is up has to be
    // fired by hand.
    AdNetworkEvents::OnSdkInitialized.Invoke();
    return ads;
  }
  std::function<void(bool)> Recorder() {
    // A call with false is recorded too. A list without "no reward" therefore proves that the
    // callback was not called at all.
    return [this](bool rewarded) { order.push_back(rewarded ? "reward" : "no reward"); };
  }

  FakeNetwork network;
  FakeAnalytics analytics;
  std::vector<std::string> order;
  Event<>::Token started = 0, finished = 0;
};

TEST_F(AdsMediationManagerTest, Tutorial_WatchAVideoForTheReward) {
  AdsMediationManager* ads = StartAds();
  EXPECT_EQ(network.initialized, 1);
  EXPECT_EQ(network.sdkKey, ads->sdkKey);
  EXPECT_TRUE(network.verbose);
  EXPECT_EQ(network.loads, 1);  // a video is loading as soon as the SDK is up
  EXPECT_EQ(network.lastUnit, ads->rewardAdId);

  network.ready = true;
  AdNetworkEvents::OnRewardedAdLoaded.Invoke();
  ASSERT_TRUE(ads->IsRewardedAdAvailable());
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  AdNetworkEvents::OnRewardedAdDisplayed.Invoke();
  AdNetworkEvents::OnRewardedAdReceivedReward.Invoke();
  EXPECT_TRUE(order == std::vector<std::string>{"started"});  // nothing granted while it plays
  AdNetworkEvents::OnRewardedAdHidden.Invoke();

  EXPECT_EQ(order, (std::vector<std::string>{"started", "finished", "reward"}));
  EXPECT_EQ(network.events, std::vector<std::string>{"rewarded_receive_reward"});
  // One load came at the start and one when the video closed.
  EXPECT_EQ(network.loads, 2);  // the next video loads
}

TEST_F(AdsMediationManagerTest, WithNoVideoReadyShowingDoesNothingAndNeverCallsBack) {
  AdsMediationManager* ads = StartAds();
  EXPECT_FALSE(ads->ShowRewardedVideo(Recorder()));
  EXPECT_EQ(network.shows, 0);
  EXPECT_TRUE(order.empty());
}

TEST_F(AdsMediationManagerTest, AVideoClosedEarlyGrantsNothingAndTheNextOneLoads) {
  AdsMediationManager* ads = StartAds();
  network.ready = true;
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  AdNetworkEvents::OnRewardedAdHidden.Invoke();
  // No displayed event was fired here, so "started" comes from the show call itself.
  EXPECT_EQ(order, (std::vector<std::string>{"started", "finished"}));
  EXPECT_EQ(network.loads, 2);

  // A display failure reloads at once and calls nobody back.
  network.ready = true;
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  AdNetworkEvents::OnRewardedAdDisplayFailed.Invoke("no fill");
  EXPECT_EQ(network.loads, 3);
  // The last entry is still the "started" of this show, so the failure brought neither "finished"
  // nor a callback.
  EXPECT_EQ(order.back(), "started");

  // The reward of one video is paid once.
  network.ready = true;
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  AdNetworkEvents::OnRewardedAdReceivedReward.Invoke();
  AdNetworkEvents::OnRewardedAdHidden.Invoke();
  // The second hidden event finds no reward waiting, because the first one has already paid it.
  AdNetworkEvents::OnRewardedAdHidden.Invoke();
  EXPECT_EQ(std::count(order.begin(), order.end(), "reward"), 1);
}

TEST_F(AdsMediationManagerTest, FailedLoadsWaitTwiceAsLongEachTimeUpTo64Seconds) {
  StartAds();
  // The wait doubles with each failure in a row. The seventh would be 128 s and is held at 64.
  const int expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (int wait : expected) {
    SCOPED_TRACE(wait);
    const int loads = network.loads;
    AdNetworkEvents::OnRewardedAdLoadFailed.Invoke("timeout");
    // For a wait of 2 s, no load may come within 118 frames, and it must have come by frame 121.
    // The small margin allows for the rounding of frame times.
    Engine::Get().RunFrames(wait * 60 - 2);
    EXPECT_EQ(network.loads, loads);
    Engine::Get().RunFrames(3);
    EXPECT_EQ(network.loads, loads + 1);
  }
  // A load that succeeds starts the count again.
  AdNetworkEvents::OnRewardedAdLoaded.Invoke();
  EXPECT_EQ(AdsMediationManager::Instance()->retryAttempt(), 0);
  const int loads = network.loads;
  AdNetworkEvents::OnRewardedAdLoadFailed.Invoke("timeout");
  // 121 frames are just over 2 s, so the wait is back at its first step and not at 64 s.
  Engine::Get().RunFrames(2 * 60 + 1);
  EXPECT_EQ(network.loads, loads + 1);
}

TEST_F(AdsMediationManagerTest, EventParametersTravelAsText) {
  AdsMediationManager* ads = StartAds();
  ads->TrackEvent("LevelWin_", {{"level", 12}, {"ball", "opened"}, {"ratio", 0.5}, {"first", true}});
  EXPECT_EQ(network.events.back(), "LevelWin_");
  // Numbers are written without trailing zeros, and true becomes "True" with a capital.
  EXPECT_EQ(network.lastParameters, (std::map<std::string, std::string>{
                                        {"level", "12"}, {"ball", "opened"}, {"ratio", "0.5"}, {"first", "True"}}));
  ads->TrackEvent("Notifications_Ask");
  // An event without parameters sends an empty map, so nothing is left from the event before it.
  EXPECT_TRUE(network.lastParameters.empty());
}

TEST_F(AdsMediationManagerTest, RevenueGoesToTheAnalyticsInDollars) {
  StartAds();
  AdNetworkEvents::OnAdRevenuePaid.Invoke(0.25);
  EXPECT_EQ(analytics.revenue, std::vector<std::string>{"0.250000 USD"});
}

TEST_F(AdsMediationManagerTest, StoredConsentIsPassedToTheSdk) {
  StartAds();
  // With nothing stored, the SDK is not told anything about consent, not even false.
  EXPECT_TRUE(network.consents.empty());
  // The reset comes first so that StartAds below starts a new manager, which then finds the flag
  // already stored.
  Engine::Get().Reset();
  PreferenceStore::Close();

  SecurePrefs::SetBool(AdsMediationManager::kConsentSetKey, true);
  StartAds();
  EXPECT_EQ(network.consents, std::vector<bool>{true});
  EXPECT_TRUE(AdsMediationManager::Instance()->ConsentAsked);
}

TEST_F(AdsMediationManagerTest, ADevelopmentBuildCanSetTheConsentFromTheScene) {
  AdsMediationManager* ads = AdsMediationManager::Instance();
  // The flag is set before the first frame, in which the manager starts up and reads it.
  ads->_setDebugConsent = true;
  Engine::Get().RunFrames(1);
#ifdef NDEBUG
  EXPECT_FALSE(ads->ConsentAsked);  // a release build never sets it
#else
  EXPECT_TRUE(ads->ConsentAsked);
  EXPECT_EQ(network.consents, std::vector<bool>{true});
#endif
}

TEST_F(AdsMediationManagerTest, WithoutANetworkNoVideoIsEverAvailable) {
  // SetUp has connected the fake, so it is taken away again before the manager is created.
  AdsMediationManager::SetNetwork(nullptr);
  AdsMediationManager* ads = StartAds();
  EXPECT_FALSE(ads->IsRewardedAdAvailable());
  EXPECT_FALSE(ads->ShowRewardedVideo(Recorder()));
  // These two calls return nothing to check. The test is that they come back without a network to
  // pass the call to.
  ads->TrackEvent("x");
  ads->ShowMediationDebugger();
  EXPECT_TRUE(order.empty());
}

}  // namespace
}  // namespace zz
