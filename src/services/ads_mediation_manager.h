// AdsMediationManager: the one component that talks to the ad network: it starts the SDK, keeps
// one rewarded video loaded (retrying failed loads after 2, 4, ... 64 s), shows it on request and
// grants the caller's reward only after a video that earned it has closed. It also carries the
// game's analytics events to the SDK and the ad revenue to the analytics SDK.
//
//   AdsMediationManager::SetNetwork(&network);     // at start-up, before the first Instance()
//   auto* ads = AdsMediationManager::Instance();
//   if (ads->IsRewardedAdAvailable())
//     ads->ShowRewardedVideo([](bool rewarded) { if (rewarded) GrantCoins(); });
//   ads->TrackEvent("LevelWin_", {{"level", 12}});  // parameters as text: "12"
//
// The callback is called at most once per shown video and only with true; a video closed early
// calls nothing. Without a network no video is ever available. Main thread only.
#pragma once

#include "persistence/data_manager.h"
#include "persistence/qk_singleton.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

class AdNetwork;
class AnalyticsSdk;

// One event parameter with its value in its ordinary text form (integers in decimal, bools
// "True"/"False", floats in the shortest text that reads back the same).
struct EventParameter {
  EventParameter(std::string_view name, std::string_view value) : name(name), text(value) {}
  EventParameter(std::string_view name, const char* value) : name(name), text(value) {}
  EventParameter(std::string_view name, int value) : EventParameter(name, static_cast<std::int64_t>(value)) {}
  EventParameter(std::string_view name, std::int64_t value);
  EventParameter(std::string_view name, double value);
  EventParameter(std::string_view name, bool value) : name(name), text(value ? "True" : "False") {}
  std::string name;
  std::string text;
};

class AdsMediationManager : public QKSingleton<AdsMediationManager> {
 public:
  // Not owned; null: no ad network.
  static void SetNetwork(AdNetwork* network);
  static AdNetwork* network();
  // Not owned; null: ad revenue is only logged.
  static void SetAnalytics(AnalyticsSdk* analytics);
  static AnalyticsSdk* analytics();

  static inline Event<> OnAdVideoStarted;   // just before a rewarded video is shown
  static inline Event<> OnAdVideoFinished;  // when a rewarded video closes

  static constexpr std::string_view kConsentSetKey = "ConsentSet";
  static constexpr std::string_view kRewardReceivedEvent = "rewarded_receive_reward";

  std::string sdkKey;
  std::string rewardAdId;
  // In a development build: store the consent flag as given at start.
  bool _setDebugConsent = false;
  // The user's consent to personalised advertising has been passed to the SDK.
  SecureFlag ConsentAsked{kConsentSetKey};

  AdsMediationManager();

  bool IsRewardedAdAvailable() const;
  // False when no video is ready (the callback is then never called for this request).
  bool ShowRewardedVideo(std::function<void(bool rewarded)> rewardCallback);
  void TrackEvent(std::string_view eventType, std::initializer_list<EventParameter> parameters = {});
  void TrackEvent(std::string_view eventType, const std::vector<EventParameter>& parameters);
  void ShowMediationDebugger();

  int retryAttempt() const { return _retryAttemptRewarded; }
  // Seconds before the next load after `failures` failed loads in a row: 2^min(6, failures).
  static int RetryDelaySeconds(int failures);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Initialize();
  void LoadRewardedAd();
  void AdsDebug(std::string_view text);
  void Subscribe();
  void Unsubscribe();
  Routine RetryLoad(int delaySeconds);

  std::function<void(bool)> _rewardedVideoCallback;
  bool _rewardApprovedWaitForVideoFinish = false;
  int _retryAttemptRewarded = 0;
  RoutineHandle retry_;
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace zz
