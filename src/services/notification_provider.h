// NotificationProvider: the device's local-notification service as the game sees it. The desktop
// build keeps its notifications in SQLite (LocalNotificationProvider); a phone build puts the
// system's service behind this interface and nothing else changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zz {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  enum class Importance { Low, Default, High } importance = Importance::Default;
};

struct ScheduledNotification {
  std::string channelId;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::int64_t fireTimeUnixSeconds = 0;  // when it is due, seconds since 1970-01-01 UTC
};

class NotificationProvider {
 public:
  virtual ~NotificationProvider() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Whether the system lets the game post notifications.
  virtual bool NotificationsAllowed() const = 0;
  virtual void Schedule(const ScheduledNotification& notification) = 0;
  // Cancels every notification of the game, scheduled or shown.
  virtual void CancelAll() = 0;
  // Seconds since 1970-01-01 UTC on the device's clock.
  virtual std::int64_t Now() const = 0;
};

}  // namespace zz
