// DataManagerBridge: the platform services DataManager calls, answered by the services of this
// layer: LocalNotifications, GameCenterManager, HapticFeedback, AdsMediationManager's event
// tracking, the ad network's rewarded-video events and the store page in WebPages. It holds no
// state, so it works with whichever providers are installed.
//
//   DataManagerBridge bridge;
//   DataManager::SetServices(&bridge);   // LocalServices does this at start-up
#pragma once

#include "persistence/data_manager.h"

namespace zz {

class DataManagerBridge : public DataManagerServices {
 public:
  Event<>& RewardedVideoDisplayed() override;
  Event<>& RewardedVideoHidden() override;
  bool NotificationsEnabled() override;
  void RegisterForNotifications() override;
  void ScheduleNotification(std::string_view alertBody, std::int64_t delaySeconds) override;
  void CancelAllNotifications() override;
  void ReportScore(std::string_view leaderboardName, std::int64_t score) override;
  void ShowLeaderboard() override;
  bool HapticsSupported() override;
  void TrackEvent(std::string_view eventType) override;
  void OpenStorePage() override;
  // This platform has no native review prompt.
  bool RequestNativeReview() override { return false; }
};

}  // namespace zz
