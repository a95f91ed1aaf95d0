/*
 * Forwards the game's reminder calls to one process-wide provider, held as a plain pointer that
 * must be reset before its owner goes away. Each call checks for null first and otherwise does
 * nothing.
 */
#include "services/local_notifications.h"

#include "build_settings.h"

#include <algorithm>
#include <string>

namespace zz {
namespace {
NotificationProvider* g_provider = nullptr;
}

void LocalNotifications::SetProvider(NotificationProvider* provider) { g_provider = provider; }

NotificationProvider* LocalNotifications::provider() { return g_provider; }

void LocalNotifications::RegisterForNotifications() {
  if (!g_provider) return;
  g_provider->RegisterChannel({std::string(kAndroidChannelIDKey), std::string(kChannelName),
                               std::string(kChannelDescription), NotificationChannel::Importance::Default});
}

bool LocalNotifications::NotificationsEnabled() { return g_provider && g_provider->NotificationsAllowed(); }

void LocalNotifications::ScheduleNotification(std::string_view alertBody, std::int64_t delaySeconds) {
  if (!g_provider) return;
  ScheduledNotification n;
  n.channelId = kAndroidChannelIDKey;
  n.title = build::kDisplayName;
  n.text = alertBody;
  n.smallIcon = kSmallIcon;
  n.largeIcon = kLargeIcon;
  // The delay is counted from the provider's clock, the same one that later decides what is due.
  // With Now() at 1000, a delay of 60 gives 1060 and -5 gives 1000.
  n.fireTimeUnixSeconds = g_provider->Now() + std::max<std::int64_t>(delaySeconds, 0);
  g_provider->Schedule(n);
}

void LocalNotifications::CancelAllNotifications() {
  if (g_provider) g_provider->CancelAll();
}

}  // namespace zz
