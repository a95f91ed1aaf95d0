// LocalNotifications: the game's reminders on the device's notification service.
//
//   LocalNotifications::SetProvider(&provider);            // at start-up (LocalServices does it)
//   LocalNotifications::RegisterForNotifications();        // the channel "channel_id"
//   LocalNotifications::ScheduleNotification("Come and get some free coins!", 14400);
//   LocalNotifications::CancelAllNotifications();
//
// Each notification carries the game's display name as its title, the icons "icon_0" (small)
// and "icon_1" (large) and the one channel. Without a provider nothing is scheduled and
// NotificationsEnabled() is false. Main thread only.
#pragma once

#include "services/notification_provider.h"

#include <cstdint>
#include <string_view>

namespace zz {

class LocalNotifications {
 public:
  static constexpr std::string_view kAndroidChannelIDKey = "channel_id";
  static constexpr std::string_view kChannelName = "Default Channel";
  static constexpr std::string_view kChannelDescription = "Generic notifications";
  static constexpr std::string_view kSmallIcon = "icon_0";
  static constexpr std::string_view kLargeIcon = "icon_1";

  // Not owned; null: no notification service.
  static void SetProvider(NotificationProvider* provider);
  static NotificationProvider* provider();

  static void RegisterForNotifications();
  // Whether the system lets the game post notifications.
  static bool NotificationsEnabled();
  // Due `delaySeconds` from now (negative delays count as now).
  static void ScheduleNotification(std::string_view alertBody, std::int64_t delaySeconds);
  static void CancelAllNotifications();
};

}  // namespace zz
