// AdNetwork: the ad mediation SDK as the game sees it: rewarded videos (load, ready, show),
// the user's consent, event tracking and the SDK's own test screen. A provider raises the SDK's
// callbacks as the static events of AdNetworkEvents on the main thread, whichever provider it
// is, so listeners never care which one is installed.
//
//   AdNetworkEvents::OnRewardedAdDisplayed.Add([] { /* a video covers the game */ });
//   network.LoadRewardedAd(adUnit);   // later: OnRewardedAdLoaded or OnRewardedAdLoadFailed
#pragma once

#include "engine/core/event.h"

#include <map>
#include <string>
#include <string_view>

namespace zz {

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void SetSdkKey(std::string_view sdkKey) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetVerboseLogging(bool enabled) = 0;
  // Starts the SDK; OnSdkInitialized follows.
  virtual void InitializeSdk() = 0;
  virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
  virtual bool IsRewardedAdReady(std::string_view adUnitId) = 0;
  virtual void ShowRewardedAd(std::string_view adUnitId) = 0;
  virtual void TrackEvent(std::string_view name, const std::map<std::string, std::string>& parameters) = 0;
  virtual void ShowMediationDebugger() = 0;
};

// The SDK's callbacks.
struct AdNetworkEvents {
  static inline Event<> OnSdkInitialized;
  static inline Event<> OnRewardedAdLoaded;
  static inline Event<std::string_view> OnRewardedAdLoadFailed;     // the SDK's error message
  static inline Event<std::string_view> OnRewardedAdDisplayFailed;  // the SDK's error message
  static inline Event<> OnRewardedAdDisplayed;
  static inline Event<> OnRewardedAdClicked;
  static inline Event<> OnRewardedAdReceivedReward;
  static inline Event<> OnRewardedAdHidden;
  static inline Event<double> OnAdRevenuePaid;  // US dollars
};

}  // namespace zz
