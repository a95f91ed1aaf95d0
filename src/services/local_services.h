// LocalServices: the desktop's providers of the platform services, installed for as long as
// the object lives, so the game is whole offline:
//   - rewarded videos from LocalAdNetwork (fill rate, latency, length and revenue from the
//     remote settings, LocalAdSettings), its tracked events and the ad revenue appended to
//     events.jsonl (JsonlAnalytics), which AnalyticsActivator starts;
//   - scheduled notifications in notifications.sqlite3, shown when due on the desktop and in
//     the log (NotificationPresenter);
//   - the leaderboard in leaderboard.sqlite3 with the local player signed in;
//   - vibrations as game controller rumble;
//   - the bridge through which DataManager reaches them.
//
//   int main() {
//     ...                                 // the store is open and RemoteConfig started
//     LocalServices services(dataDir);    // before the splash brings DataManager up
//     ... run the game ...
//   }                                     // uninstalled; pending writes are finished
//
// Construct it outside a frame (several providers are frame systems). The local player is named
// after the system account (USER), "Player" when there is none. A phone build installs its own
// providers instead and nothing above changes.
#pragma once

#include "engine/platform/desktop_notify.h"
#include "engine/platform/rumble.h"
#include "services/data_manager_bridge.h"
#include "services/jsonl_analytics.h"
#include "services/local_ad_network.h"
#include "services/local_game_services.h"
#include "services/local_notification_provider.h"
#include "services/notification_presenter.h"
#include "services/rumble_vibrator.h"

#include <string>

namespace zz {

struct LocalServicesOptions {
  // Off: due notifications go to the log only (tests on a desktop with a notification service).
  bool desktopNotifications = true;
};

class LocalServices {
 public:
  explicit LocalServices(const std::string& dataDir, std::string playerName = DefaultPlayerName(),
                         LocalServicesOptions options = {});
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  LocalNotificationProvider& notifications() { return notifications_; }
  LocalGameServices& gameServices() { return gameServices_; }
  LocalAdNetwork& ads() { return ads_; }
  JsonlAnalytics& analytics() { return analytics_; }
  GamepadRumble& rumble() { return rumble_; }
  NotificationPresenter& presenter() { return presenter_; }
  DesktopNotifier& desktop() { return desktop_; }
  // Waits until every pending write of the providers is done (notifications, leaderboard,
  // analytics).
  void Flush();

  // The system account's name, trimmed to printable ASCII and 32 characters; "Player" if empty.
  static std::string DefaultPlayerName();

 private:
  LocalNotificationProvider notifications_;
  LocalGameServices gameServices_;
  JsonlAnalytics analytics_;
  LocalAdNetwork ads_;
  GamepadRumble rumble_;
  RumbleVibrator vibrator_;
  DesktopNotifier desktop_;
  NotificationPresenter presenter_;
  DataManagerBridge bridge_;
};

}  // namespace zz
