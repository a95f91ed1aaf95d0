/*
 * Runs the rewarded-video cycle on the network's events: the SDK's start triggers the first load,
 * a failed load schedules a retry, and a closed video pays out an earned reward and loads the next
 * one. The network and analytics pointers are shared by the whole file and may be null, so they
 * are tested before use. The event handlers are registered before the SDK starts and removed when
 * the component is destroyed.
 */
#include "services/ads_mediation_manager.h"

#include "build_settings.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "persistence/my_debug.h"
#include "services/ad_network.h"
#include "services/analytics_sdk.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace zz {
namespace {
AdNetwork* g_network = nullptr;
AnalyticsSdk* g_analytics = nullptr;

#ifdef NDEBUG
constexpr bool kDevelopmentBuild = false;
#else
constexpr bool kDevelopmentBuild = true;
#endif
}  // namespace

EventParameter::EventParameter(std::string_view name, std::int64_t value) : name(name) {
  // The longest 64-bit value takes 20 characters, a sign and 19 digits, so the conversion cannot
  // run out of room.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  text.assign(buffer, end);
}

EventParameter::EventParameter(std::string_view name, double value) : name(name) {
  char buffer[32];
  // Without a precision argument, to_chars writes the shortest text that reads back as the same
  // double, so 0.1 becomes "0.1".
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  text.assign(buffer, end);
}

void AdsMediationManager::SetNetwork(AdNetwork* network) { g_network = network; }

AdNetwork* AdsMediationManager::network() { return g_network; }

void AdsMediationManager::SetAnalytics(AnalyticsSdk* analytics) { g_analytics = analytics; }

AnalyticsSdk* AdsMediationManager::analytics() { return g_analytics; }

AdsMediationManager::AdsMediationManager() : sdkKey(build::kAdSdkKey), rewardAdId(build::kRewardedAdUnitId) {}

int AdsMediationManager::RetryDelaySeconds(int failures) {
  // One failure gives 2 s, three give 8 s, and six or more give 64 s. The clamp also keeps the
  // shift count in range for negative or very large input.
  return 1 << std::clamp(failures, 0, 6);
}

void AdsMediationManager::Start() {
  // Has to come before Initialize, which passes consent to the network only when the flag is set.
  if (kDevelopmentBuild && _setDebugConsent && !ConsentAsked) ConsentAsked = true;
  Node::DontDestroyOnLoad(node());
  Initialize();
}

void AdsMediationManager::OnDestroy() {
  // The events are static and outlive this component, so its handlers must be taken off them here.
  Unsubscribe();
  QKSingleton<AdsMediationManager>::OnDestroy();
}

void AdsMediationManager::Initialize() {
  if (ConsentAsked) {
    if (g_network) g_network->SetHasUserConsent(true);
    ConsentAsked = true;
  }
  AdsDebug("Initialize");
  // Comes before InitializeSdk so that a provider that answers at once is still heard; the first
  // load depends on that answer.
  Subscribe();
  if (!g_network) return;
  g_network->SetSdkKey(sdkKey);
  g_network->SetVerboseLogging(true);
  g_network->InitializeSdk();
}

void AdsMediationManager::Subscribe() {
  // Dropping earlier handlers first keeps a repeated call from registering each one twice, which
  // would double loads and rewards.
  Unsubscribe();
  Ref<AdsMediationManager> self(this);
  auto on = [this](auto& event, auto handler) {
    const auto token = event.Add(std::move(handler));
    // Holding the event by reference works because the events passed in are static members that
    // live as long as the program.
    unsubscribe_.push_back([&event, token] { event.Remove(token); });
  };
  on(AdNetworkEvents::OnSdkInitialized, [self] {
    if (self) self->LoadRewardedAd();
  });
  on(AdNetworkEvents::OnRewardedAdLoaded, [self] {
    if (!self) return;
    self->AdsDebug("Rewarded loaded");
    // The next failure after a successful load starts again at the 2 s delay.
    self->_retryAttemptRewarded = 0;
  });
  on(AdNetworkEvents::OnRewardedAdLoadFailed, [self](std::string_view message) {
    if (!self) return;
    self->AdsDebug("Rewarded load failed: " + std::string(message));
    self->_retryAttemptRewarded += 1;
    // Replaces a retry that is still waiting, so failures in quick succession leave one pending
    // load, not several.
    self->StopRoutine(self->retry_);
    self->retry_ = self->StartRoutine(self->RetryLoad(RetryDelaySeconds(self->_retryAttemptRewarded)));
  });
  on(AdNetworkEvents::OnRewardedAdDisplayFailed, [self](std::string_view message) {
    if (!self) return;
    self->AdsDebug("Rewarded failed to display: " + std::string(message));
    self->LoadRewardedAd();
  });
  on(AdNetworkEvents::OnRewardedAdDisplayed, [self] {
    if (self) self->AdsDebug("Rewarded showed");
  });
  on(AdNetworkEvents::OnRewardedAdClicked, [self] {
    if (self) self->AdsDebug("Rewarded clicked");
  });
  on(AdNetworkEvents::OnRewardedAdReceivedReward, [self] {
    if (!self) return;
    self->AdsDebug("Reward approved");
    // The reward is only noted here; the callback waits until the video has closed.
    self->_rewardApprovedWaitForVideoFinish = true;
    self->TrackEvent(kRewardReceivedEvent);
  });
  on(AdNetworkEvents::OnRewardedAdHidden, [self] {
    if (!self) return;
    self->AdsDebug("Rewarded closed");
    // Listeners run before the reward is granted and may destroy this component, which is why self
    // is tested again after this call and after the callback.
    OnAdVideoFinished.Invoke();
    if (self && self->_rewardApprovedWaitForVideoFinish) {
      // Cleared before the callback runs, so a video that the callback shows starts with no reward
      // noted.
      self->_rewardApprovedWaitForVideoFinish = false;
      // The callback may show the next video, which replaces the stored one.
      auto callback = self->_rewardedVideoCallback;
      if (callback) callback(true);
    }
    if (self) self->LoadRewardedAd();
  });
  // Needs no self, since it uses only the file's analytics pointer and the log.
  on(AdNetworkEvents::OnAdRevenuePaid, [](double revenue) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, revenue).ptr;
    Log::Info("Ad reward paid: " + std::string(buffer, end));
    if (g_analytics) g_analytics->ReportAdRevenue(revenue, "USD");
  });
}

void AdsMediationManager::Unsubscribe() {
  for (auto& remove : unsubscribe_) remove();
  unsubscribe_.clear();
}

Routine AdsMediationManager::RetryLoad(int delaySeconds) {
  co_await Wait(static_cast<float>(delaySeconds));
  LoadRewardedAd();
}

void AdsMediationManager::LoadRewardedAd() {
  if (g_network) g_network->LoadRewardedAd(rewardAdId);
}

void AdsMediationManager::AdsDebug(std::string_view text) { MyDebug::White("[ADS] " + std::string(text)); }

bool AdsMediationManager::IsRewardedAdAvailable() const {
  return g_network && g_network->IsRewardedAdReady(rewardAdId);
}

bool AdsMediationManager::ShowRewardedVideo(std::function<void(bool rewarded)> rewardCallback) {
  _rewardedVideoCallback = std::move(rewardCallback);
  if (!IsRewardedAdAvailable()) return false;
  OnAdVideoStarted.Invoke();
  g_network->ShowRewardedAd(rewardAdId);
  return true;
}

void AdsMediationManager::TrackEvent(std::string_view eventType, std::initializer_list<EventParameter> parameters) {
  std::map<std::string, std::string> values;
  // When a name occurs twice, the later value replaces the earlier one.
  for (const EventParameter& p : parameters) values[p.name] = p.text;
  if (g_network) g_network->TrackEvent(eventType, values);
}

void AdsMediationManager::TrackEvent(std::string_view eventType, const std::vector<EventParameter>& parameters) {
  std::map<std::string, std::string> values;
  for (const EventParameter& p : parameters) values[p.name] = p.text;
  if (g_network) g_network->TrackEvent(eventType, values);
}

void AdsMediationManager::ShowMediationDebugger() {
  if (g_network) g_network->ShowMediationDebugger();
}

}  // namespace zz
