/*
 * Keeps the notification schedule and the channels in memory and mirrors each change to SQLite.
 * The constructor loads both tables once; from then on queries and due checks use only the
 * vectors. Changes alter the vector first and then post a write job, which SqliteFile runs later
 * on its own thread, so jobs carry copies and never touch the members. The schedule stays sorted
 * by fire time, and TakeDue and the header's HasDue depend on that order.
 */
#include "services/local_notification_provider.h"

#include <algorithm>
#include <chrono>

namespace zz {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS channels(id TEXT PRIMARY KEY, name TEXT NOT NULL,"
    " description TEXT NOT NULL, importance INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notifications(seq INTEGER PRIMARY KEY, channel TEXT NOT NULL,"
    " title TEXT NOT NULL, body TEXT NOT NULL, small_icon TEXT NOT NULL, large_icon TEXT NOT NULL,"
    " fire_at INTEGER NOT NULL);";

// Low is stored as 0, Default as 1 and High as 2, the enum's own order. 1 and unknown numbers both
// come back as Default, so a stray value in the file still loads.
NotificationChannel::Importance ImportanceFrom(std::int64_t stored) {
  switch (stored) {
    case 0: return NotificationChannel::Importance::Low;
    case 2: return NotificationChannel::Importance::High;
    default: return NotificationChannel::Importance::Default;
  }
}

bool EarlierFire(const ScheduledNotification& a, const ScheduledNotification& b) {
  return a.fireTimeUnixSeconds < b.fireTimeUnixSeconds;
}

}  // namespace

LocalNotificationProvider::LocalNotificationProvider(const std::string& dataDir)
    : file_(SqliteFile::Open(dataDir, kFileName, kSchema)) {
  Load();
}

LocalNotificationProvider::~LocalNotificationProvider() = default;

void LocalNotificationProvider::Load() {
  // Read runs the callback at once on this thread, so the vectors are filled before the
  // constructor returns.
  file_->Read([this](sqlite3* db) {
    SqliteStatement channels(db, "SELECT id, name, description, importance FROM channels ORDER BY id");
    while (channels.Step())
      channels_.push_back({channels.Text(0), channels.Text(1), channels.Text(2), ImportanceFrom(channels.Int(3))});
    // seq breaks ties between equal fire times, which restores the order Schedule gave them.
    SqliteStatement rows(db,
                         "SELECT channel, title, body, small_icon, large_icon, fire_at FROM notifications"
                         " ORDER BY fire_at, seq");
    while (rows.Step())
      scheduled_.push_back({rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3), rows.Text(4), rows.Int(5)});
    // Step ends the same way on an error as after the last row, so failed() is what tells them
    // apart; false makes Read log the failure.
    return !channels.failed() && !rows.failed();
  });
}

// Registering an id again replaces that channel in memory, and the upsert does the same in the
// table, where id is the primary key.
void LocalNotificationProvider::RegisterChannel(const NotificationChannel& channel) {
  auto same = std::find_if(channels_.begin(), channels_.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (same != channels_.end())
    *same = channel;
  else
    channels_.push_back(channel);
  file_->Post([channel](sqlite3* db) {
    return SqliteStatement(db,
                           "INSERT INTO channels(id, name, description, importance) VALUES(?, ?, ?, ?)"
                           " ON CONFLICT(id) DO UPDATE SET name = excluded.name,"
                           " description = excluded.description, importance = excluded.importance")
        .Bind(1, channel.id)
        .Bind(2, channel.name)
        .Bind(3, channel.description)
        .Bind(4, static_cast<std::int64_t>(channel.importance))
        .Run();
  });
}

void LocalNotificationProvider::Schedule(const ScheduledNotification& notification) {
  // upper_bound inserts after entries with the same time: adding C at 200 to A at 100 and B at 200
  // gives A, B, C.
  scheduled_.insert(std::upper_bound(scheduled_.begin(), scheduled_.end(), notification, EarlierFire),
                    notification);
  WriteAll();
}

void LocalNotificationProvider::CancelAll() {
  scheduled_.clear();
  WriteAll();
  // Raised after the list is cleared, so handlers find an empty schedule.
  OnCancelAll.Invoke();
}

std::vector<ScheduledNotification> LocalNotificationProvider::TakeDue(std::int64_t nowUnixSeconds) {
  // The sorted list makes the due ones a prefix: with times 100, 200 and 300 and now at 200, the
  // first two are taken.
  auto firstLater = std::find_if(scheduled_.begin(), scheduled_.end(), [&](const ScheduledNotification& n) {
    return n.fireTimeUnixSeconds > nowUnixSeconds;
  });
  std::vector<ScheduledNotification> due(scheduled_.begin(), firstLater);
  if (!due.empty()) {
    scheduled_.erase(scheduled_.begin(), firstLater);
    WriteAll();
  }
  return due;
}

std::int64_t LocalNotificationProvider::Now() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The list is a handful of rows, so every change writes it whole: the file always holds one
// consistent list, whatever order the changes came in.
void LocalNotificationProvider::WriteAll() {
  file_->Post([rows = scheduled_](sqlite3* db) {
    // The delete and the inserts share the transaction SqliteFile opens around the job, so
    // returning false rolls back to the previous rows. Inserting in list order gives rising seq
    // values.
    if (!SqliteFile::Exec(db, "DELETE FROM notifications")) return false;
    for (const ScheduledNotification& n : rows) {
      const bool ok = SqliteStatement(db,
                                      "INSERT INTO notifications(channel, title, body, small_icon,"
                                      " large_icon, fire_at) VALUES(?, ?, ?, ?, ?, ?)")
                          .Bind(1, n.channelId)
                          .Bind(2, n.title)
                          .Bind(3, n.text)
                          .Bind(4, n.smallIcon)
                          .Bind(5, n.largeIcon)
                          .Bind(6, n.fireTimeUnixSeconds)
                          .Run();
      if (!ok) return false;
    }
    return true;
  });
}

}  // namespace zz
