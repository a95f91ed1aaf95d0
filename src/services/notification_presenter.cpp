/*
 * Runs as a frame system that takes due notifications out of the provider, logs them and passes
 * them to the desktop notifier if there is one.
 */
#include "services/notification_presenter.h"

#include "engine/core/log.h"
#include "engine/platform/desktop_notify.h"
#include "services/local_notification_provider.h"

namespace zz {

NotificationPresenter::NotificationPresenter(LocalNotificationProvider& provider, DesktopNotifier* desktop)
    : provider_(provider), desktop_(desktop) {
  cancelToken_ = provider_.OnCancelAll.Add([this] {
    if (desktop_) desktop_->CloseAll();
  });
  Engine::Get().AddSystem(this, kOrder);
  // Catches up on overdue notifications at once; clock_ cannot be set yet, so the provider's time
  // is used.
  PresentDue(provider_.Now());
}

NotificationPresenter::~NotificationPresenter() {
  // Both registrations hold this, so they must end before the object does.
  Engine::Get().RemoveSystem(this);
  provider_.OnCancelAll.Remove(cancelToken_);
}

void NotificationPresenter::SetClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

int NotificationPresenter::PresentDue(std::int64_t nowUnixSeconds) {
  if (!provider_.HasDue(nowUnixSeconds)) return 0;
  // Taking them removes them from the schedule before anything is shown, so the next frame cannot
  // show them again.
  const std::vector<ScheduledNotification> due = provider_.TakeDue(nowUnixSeconds);
  for (const ScheduledNotification& n : due) {
    Log::Info("Notification: " + n.title + ": " + n.text);
    if (desktop_) desktop_->Show(n.title, n.text);
  }
  presented_ += static_cast<int>(due.size());
  return static_cast<int>(due.size());
}

void NotificationPresenter::PollInput() {
  PresentDue(clock_ ? clock_() : provider_.Now());
  if (desktop_ && desktop_->TakeStatus(status_)) Log::Info(status_);
}

}  // namespace zz
