// LocalNotifications over the desktop provider: reminders kept in SQLite in the data folder.
#include "services/local_notifications.h"

#include "build_settings.h"
#include "engine/core/log.h"
#include "services/local_notification_provider.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

// Each test works in an empty folder and collects the log lines, so it can also check that nothing
// was logged.
class LocalNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-notif");
    fs::remove_all(dir);
    Log::SetSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
  }
  void TearDown() override {
    LocalNotifications::SetProvider(nullptr);
    Log::SetSink(nullptr);
    fs::remove_all(dir);
  }
  fs::path dir;
  std::vector<std::string> lines;
};

TEST_F(LocalNotificationsTest, Tutorial_ScheduleAReminderThatOutlivesTheRun) {
  {
    // The provider lives in a block of its own, so it is gone before the file is opened again, as
    // between two runs.
    LocalNotificationProvider provider(dir.string());
    LocalNotifications::SetProvider(&provider);
    LocalNotifications::RegisterForNotifications();
    // The clock may move on while the reminder is scheduled. Its fire time is therefore checked
    // against the time before plus 14400 and the time after plus 14400, not against one exact
    // value.
    const std::int64_t before = provider.Now();
    LocalNotifications::ScheduleNotification("Come and get some free coins!", 14400);

    ASSERT_EQ(provider.scheduled().size(), 1u);
    const ScheduledNotification& n = provider.scheduled()[0];
    EXPECT_EQ(n.title, build::kDisplayName);  // the game's name as the title
    EXPECT_EQ(n.text, "Come and get some free coins!");
    EXPECT_EQ(n.channelId, "channel_id");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_GE(n.fireTimeUnixSeconds, before + 14400);
    EXPECT_LE(n.fireTimeUnixSeconds, provider.Now() + 14400);
    // The static pointer is cleared before the provider it refers to is destroyed at the end of
    // the block.
    LocalNotifications::SetProvider(nullptr);
  }  // the provider finishes its writes as it goes

  LocalNotificationProvider reopened(dir.string());
  ASSERT_EQ(reopened.scheduled().size(), 1u);
  EXPECT_EQ(reopened.scheduled()[0].text, "Come and get some free coins!");
  // The channel was registered in the first run and never here, so it must have come from the
  // file.
  ASSERT_EQ(reopened.channels().size(), 1u);
  EXPECT_EQ(reopened.channels()[0].id, "channel_id");
  EXPECT_EQ(reopened.channels()[0].name, "Default Channel");
  EXPECT_EQ(reopened.channels()[0].description, "Generic notifications");
  EXPECT_EQ(reopened.channels()[0].importance, NotificationChannel::Importance::Default);
  EXPECT_TRUE(lines.empty());
}

TEST_F(LocalNotificationsTest, CancelAllAndDeliveryAreStoredToo) {
  {
    LocalNotificationProvider provider(dir.string());
    LocalNotifications::SetProvider(&provider);
    const std::int64_t now = provider.Now();
    // Out of order on purpose: the list is kept earliest first.
    LocalNotifications::ScheduleNotification("c", 300);
    LocalNotifications::ScheduleNotification("a", 100);
    LocalNotifications::ScheduleNotification("b", 200);
    LocalNotifications::ScheduleNotification("now", -50);  // a past delay is due at once

    // The limit lies between the delays of 100 and 200 s, with 50 s to spare on either side. "now"
    // and "a" are due, "b" and "c" stay.
    const auto due = provider.TakeDue(now + 150);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].text, "now");
    EXPECT_EQ(due[1].text, "a");
    ASSERT_EQ(provider.scheduled().size(), 2u);
    EXPECT_EQ(provider.scheduled()[0].text, "b");
    LocalNotifications::SetProvider(nullptr);
  }
  {
    LocalNotificationProvider provider(dir.string());
    // Only the two reminders left by TakeDue come back, so taking them also removed them from the
    // file.
    ASSERT_EQ(provider.scheduled().size(), 2u);
    EXPECT_EQ(provider.scheduled()[1].text, "c");
    LocalNotifications::SetProvider(&provider);
    LocalNotifications::CancelAllNotifications();
    LocalNotifications::SetProvider(nullptr);
  }
  // A third opening shows that the cancel reached the file and not just the list in memory.
  LocalNotificationProvider provider(dir.string());
  EXPECT_TRUE(provider.scheduled().empty());
}

TEST_F(LocalNotificationsTest, WithoutAProviderNothingIsScheduledAndNothingIsAllowed) {
  LocalNotifications::SetProvider(nullptr);
  EXPECT_FALSE(LocalNotifications::NotificationsEnabled());
  LocalNotifications::RegisterForNotifications();
  // A reminder scheduled without a provider is dropped, not kept for later: the provider set below
  // starts with an empty list.
  LocalNotifications::ScheduleNotification("x", 10);
  LocalNotifications::CancelAllNotifications();

  LocalNotificationProvider provider(dir.string());
  LocalNotifications::SetProvider(&provider);
  EXPECT_TRUE(LocalNotifications::NotificationsEnabled());  // the desktop asks no permission
  EXPECT_TRUE(provider.scheduled().empty());
}

TEST_F(LocalNotificationsTest, AnUnusableFileIsMovedAsideAndTheServiceStartsFresh) {
  fs::create_directories(dir);
  const fs::path file = dir / LocalNotificationProvider::kFileName;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // provider opens the file.
  std::ofstream(file) << "this is not a database, just some text that happens to be here";

  LocalNotificationProvider provider(dir.string());
  // The unreadable file is kept under another name and a new one takes its place, so old data
  // isn't deleted and new reminders can be stored.
  EXPECT_EQ(provider.file().outcome(), SqliteFile::Outcome::Recovered);
  ASSERT_FALSE(provider.file().movedAside().empty());
  EXPECT_TRUE(fs::exists(provider.file().movedAside()));
  EXPECT_EQ(lines.size(), 1u);
  // The fire time of 5 is long past, yet the reminder is stored and listed again after reopening.
  // Being overdue doesn't remove it.
  provider.Schedule({"channel_id", "t", "kept", "icon_0", "icon_1", 5});
  // This provider stays open while the second one reads the same file, so the write has to be
  // finished first.
  provider.Flush();

  LocalNotificationProvider reopened(dir.string());
  EXPECT_EQ(reopened.file().outcome(), SqliteFile::Outcome::Opened);
  ASSERT_EQ(reopened.scheduled().size(), 1u);
  EXPECT_EQ(reopened.scheduled()[0].text, "kept");
}

TEST_F(LocalNotificationsTest, AFolderThatCannotHoldTheFileKeepsTheRemindersInMemory) {
  fs::create_directories(dir);
  const fs::path blocked = dir / "blocked";
  // A plain file at the folder's path keeps the folder from being created, whatever permissions
  // the user running the test has.
  std::ofstream(blocked) << "a file where the folder should be";

  LocalNotificationProvider provider(blocked.string());
  EXPECT_EQ(provider.file().outcome(), SqliteFile::Outcome::MemoryOnly);
  EXPECT_FALSE(lines.empty());
  provider.Schedule({"channel_id", "t", "memory", "icon_0", "icon_1", 5});
  // With no file to write to, the flush must still return and leave the list in memory as it is.
  provider.Flush();
  EXPECT_EQ(provider.scheduled().size(), 1u);
}

}  // namespace
}  // namespace zz
