/*
 * Forwards each call to the service that does the work. Notifications, haptics and the store page
 * are reached through static functions, while scores, the leaderboard and event tracking go
 * through a singleton and are dropped when it has no instance.
 */
#include "services/data_manager_bridge.h"

#include "services/ad_network.h"
#include "services/ads_mediation_manager.h"
#include "services/game_center_manager.h"
#include "services/haptic_feedback.h"
#include "services/local_notifications.h"
#include "services/web_pages.h"

namespace zz {

// Hands out the network's own static event, so a listener added through the bridge is called
// directly by the provider's event and stays registered independently of the bridge object.
Event<>& DataManagerBridge::RewardedVideoDisplayed() { return AdNetworkEvents::OnRewardedAdDisplayed; }

Event<>& DataManagerBridge::RewardedVideoHidden() { return AdNetworkEvents::OnRewardedAdHidden; }

bool DataManagerBridge::NotificationsEnabled() { return LocalNotifications::NotificationsEnabled(); }

void DataManagerBridge::RegisterForNotifications() { LocalNotifications::RegisterForNotifications(); }

void DataManagerBridge::ScheduleNotification(std::string_view alertBody, std::int64_t delaySeconds) {
  LocalNotifications::ScheduleNotification(alertBody, delaySeconds);
}

void DataManagerBridge::CancelAllNotifications() { LocalNotifications::CancelAllNotifications(); }

void DataManagerBridge::ReportScore(std::string_view leaderboardName, std::int64_t score) {
  // The manager turns the name into a platform ID and ignores the score while the player is not
  // signed in.
  if (GameCenterManager* gcm = GameCenterManager::Instance()) gcm->ReportScore(leaderboardName, score);
}

void DataManagerBridge::ShowLeaderboard() {
  if (GameCenterManager* gcm = GameCenterManager::Instance()) gcm->ShowLeaderboard();
}

bool DataManagerBridge::HapticsSupported() { return HapticFeedback::IsSupport(); }

void DataManagerBridge::TrackEvent(std::string_view eventType) {
  if (AdsMediationManager* ads = AdsMediationManager::Instance()) ads->TrackEvent(eventType);
}

void DataManagerBridge::OpenStorePage() { WebPages::Open(WebPages::Page::StorePage); }

}  // namespace zz
