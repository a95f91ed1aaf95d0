// LocalNotificationProvider: the desktop's notification service. Channels and scheduled
// notifications live in notifications.sqlite3 in the data folder, so they outlast the run that
// scheduled them; a presenter takes the due ones (TakeDue) and shows them.
//
//   LocalNotificationProvider provider(dataDir);
//   provider.Schedule({"channel_id", "Zigzag", "Come and get some free coins!", "icon_0", "icon_1",
//                      provider.Now() + 14400});
//   for (const auto& due : provider.TakeDue(provider.Now())) Show(due);
//
// The desktop asks no permission, so notifications are always allowed. Reads are answered from
// memory; every change is written behind the frame by SqliteFile (Flush waits for it).
#pragma once

#include "engine/core/event.h"
#include "services/notification_provider.h"
#include "services/sqlite_file.h"

#include <memory>
#include <string>
#include <vector>

namespace zz {

class LocalNotificationProvider : public NotificationProvider {
 public:
  static constexpr const char* kFileName = "notifications.sqlite3";

  explicit LocalNotificationProvider(const std::string& dataDir);
  ~LocalNotificationProvider() override;

  void RegisterChannel(const NotificationChannel& channel) override;
  bool NotificationsAllowed() const override { return true; }
  void Schedule(const ScheduledNotification& notification) override;
  void CancelAll() override;
  std::int64_t Now() const override;

  // Scheduled and not yet delivered, earliest first.
  const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  // Removes and returns the notifications due at `nowUnixSeconds`, earliest first.
  std::vector<ScheduledNotification> TakeDue(std::int64_t nowUnixSeconds);
  // Whether one is due at `nowUnixSeconds` (one comparison, no allocation).
  bool HasDue(std::int64_t nowUnixSeconds) const {
    return !scheduled_.empty() && scheduled_.front().fireTimeUnixSeconds <= nowUnixSeconds;
  }
  // Raised by CancelAll, so the notifications already shown can be taken down too.
  Event<> OnCancelAll;

  void Flush() { file_->Flush(); }
  const SqliteFile& file() const { return *file_; }

 private:
  void Load();
  void WriteAll();

  std::unique_ptr<SqliteFile> file_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
};

}  // namespace zz
