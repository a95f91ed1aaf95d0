// NotificationPresenter: a scheduled notification is shown once when it falls due, while the
// game runs or, overdue, at the next start; shown on the desktop and written to the log once.
#include "services/notification_presenter.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/desktop_notify.h"
#include "services/local_notification_provider.h"
#include "services/local_notifications.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

// The desktop as a list of what it was asked to do.
class RecordingDesktop : public DesktopNotifier {
 public:
  // Title and body are joined into one text, so a test can compare the whole sequence of calls
  // with a list.
  void Show(std::string_view title, std::string_view body) override {
    calls.push_back("show " + std::string(title) + ": " + std::string(body));
  }
  void CloseAll() override { calls.emplace_back("close all"); }
  // Each status is handed over once: it is cleared here, and the next call returns false until a
  // test sets a new one.
  bool TakeStatus(std::string& text) override {
    if (status.empty()) return false;
    text = status;
    status.clear();
    return true;
  }
  std::vector<std::string> calls;
  std::string status;
};

// Fixture with a scratch folder, a recording desktop and the log lines that matter here. The
// desktop belongs to the fixture, so it outlives the presenters, which are local to the tests and
// hold a pointer to it.
class NotificationPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-present");
    fs::remove_all(dir);
    Engine::Get().Reset();
    // The sink is set before any test body runs, because a presenter may write its first line
    // while it is being constructed.
    Log::SetSink([this](LogLevel, std::string_view text) {
      if (text.rfind("Notification: ", 0) == 0 || text.rfind("Desktop", 0) == 0) log.emplace_back(text);
    });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Engine::Get().Reset();
    fs::remove_all(dir);
  }
  // `at` is an absolute time in Unix seconds, not a delay.
  static ScheduledNotification Reminder(std::string text, std::int64_t at) {
    return {"channel_id", "Zigzag", std::move(text), "icon_0", "icon_1", at};
  }
  fs::path dir;
  RecordingDesktop desktop;
  std::vector<std::string> log;
};

TEST_F(NotificationPresenterTest, Tutorial_AReminderThatFallsDueWhileTheGameRuns) {
  LocalNotificationProvider provider(dir.string());
  std::int64_t now = 1'800'000'000;
  NotificationPresenter presenter(provider, &desktop);
  // The clock reads `now` by reference, so adding to the variable moves the presenter's time
  // without waiting.
  presenter.SetClock([&now] { return now; });
  provider.Schedule(Reminder("Your free gift is ready!", now + 3600));

  Engine::Get().RunFrames(10);
  EXPECT_TRUE(desktop.calls.empty());  // not due yet

  // The time is now exactly the due time, which already counts as due.
  now += 3600;  // an hour later
  Engine::Get().RunFrames(1);
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"show Zigzag: Your free gift is ready!"});
  EXPECT_EQ(log, std::vector<std::string>{"Notification: Zigzag: Your free gift is ready!"});

  Engine::Get().RunFrames(10);
  EXPECT_EQ(desktop.calls.size(), 1u);  // once
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(provider.scheduled().empty());
}

TEST_F(NotificationPresenterTest, OverdueOnesShowAtTheNextStartAndNeverAgain) {
  // The real clock is used here because overdue reminders are shown in the presenter's
  // constructor, before SetClock() could be called.
  const std::int64_t now = LocalNotificationProvider(dir.string()).Now();
  {
    LocalNotificationProvider earlier(dir.string());  // a run that scheduled and quit
    earlier.Schedule(Reminder("Come back!", now - 7200));
    earlier.Schedule(Reminder("Gift!", now - 60));
    earlier.Schedule(Reminder("Next week", now + 7 * 86400));
  }
  struct Start {
    const char* name;
    std::vector<std::string> shown;
    size_t left;
  };
  // The first start shows the two overdue reminders, the older one first, and leaves "Next week".
  // The second start finds only that one and shows nothing.
  const Start starts[] = {
      {"the next start", {"show Zigzag: Come back!", "show Zigzag: Gift!"}, 1},
      {"the start after", {}, 1},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.name);
    desktop.calls.clear();
    // A new provider on the same folder stands for a new run of the game, which knows only what
    // the file holds.
    LocalNotificationProvider provider(dir.string());
    NotificationPresenter presenter(provider, &desktop);  // before any frame
    EXPECT_EQ(desktop.calls, s.shown);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(desktop.calls, s.shown);
    EXPECT_EQ(provider.scheduled().size(), s.left);
    // The removal of the shown reminders must be on disk, or the next pass could find them again.
    provider.Flush();
  }
  // The desktop's list is cleared for each start but the log is not, so two lines in total show
  // that the second start wrote none.
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(NotificationPresenterTest, DueTimesDecideWhatShowsAndInWhichOrder) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> dueIn;  // seconds from now, in the order scheduled
    std::int64_t after;               // seconds that pass
    std::vector<std::string> shown;
  };
  // In the third row 250 seconds pass, so the reminders due at 100 and 200 show, sorted by time
  // and not by the order they were scheduled in, and the one at 300 stays.
  const Case cases[] = {
      {"exactly due", {60}, 60, {"show Zigzag: 60"}},
      {"one second early", {60}, 59, {}},
      {"earliest first", {300, 100, 200}, 250, {"show Zigzag: 100", "show Zigzag: 200"}},
      {"same time, scheduling order", {100, 100}, 100, {"show Zigzag: 100", "show Zigzag: 100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row may leave reminders waiting, as "one second early" does, so the folder is emptied
    // before the next provider opens it.
    fs::remove_all(dir);
    desktop.calls.clear();
    LocalNotificationProvider provider(dir.string());
    std::int64_t now = 1'800'000'000;
    NotificationPresenter presenter(provider, &desktop);
    presenter.SetClock([&now] { return now; });
    for (std::int64_t due : c.dueIn) provider.Schedule(Reminder(std::to_string(due), now + due));
    now += c.after;
    // A single frame has to show everything that is due, not one reminder per frame.
    Engine::Get().RunFrames(1);
    EXPECT_EQ(desktop.calls, c.shown);
    EXPECT_EQ(presenter.presented(), static_cast<int>(c.shown.size()));
  }
}

TEST_F(NotificationPresenterTest, CancellingAllTakesTheShownOnesOffTheDesktop) {
  LocalNotificationProvider provider(dir.string());
  // The static functions below work on this provider, which is local to the test, so it is taken
  // out again before the test ends.
  LocalNotifications::SetProvider(&provider);
  NotificationPresenter presenter(provider, &desktop);
  // A delay of 0 is due on the next frame, so when everything is cancelled one reminder is on the
  // desktop and one is still waiting. Both have to go.
  LocalNotifications::ScheduleNotification("Soon", 0);
  LocalNotifications::ScheduleNotification("Later", 3600);
  Engine::Get().RunFrames(1);
  LocalNotifications::CancelAllNotifications();
  LocalNotifications::SetProvider(nullptr);
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"show Zigzag: Soon", "close all"}));
  EXPECT_TRUE(provider.scheduled().empty());
}

TEST_F(NotificationPresenterTest, WithoutADesktopTheLogLineStillSaysIt) {
  LocalNotificationProvider provider(dir.string());
  // Time 0 is the start of Unix time, so the reminder is long overdue and the constructor writes
  // its line without any frame being run.
  provider.Schedule(Reminder("Gift!", 0));
  NotificationPresenter presenter(provider, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"Notification: Zigzag: Gift!"});
  provider.CancelAll();  // nothing on a desktop to take down
}

TEST_F(NotificationPresenterTest, TheDesktopsFindingsReachTheLogOnTheMainThread) {
  LocalNotificationProvider provider(dir.string());
  NotificationPresenter presenter(provider, &desktop);
  // The status is set after the presenter is built, so it can only be picked up by a frame. Three
  // frames still give one line, because TakeStatus() hands the text over once.
  desktop.status = "Desktop notifications are off: there is no session bus";
  Engine::Get().RunFrames(3);
  EXPECT_EQ(log, std::vector<std::string>{"Desktop notifications are off: there is no session bus"});
}

}  // namespace
}  // namespace zz
