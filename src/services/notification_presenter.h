// NotificationPresenter: shows the game's scheduled notifications when they fall due: one that
// falls due while the game runs shows in that frame, one that fell due while the game was closed
// shows as the presenter starts. Each is shown on the desktop (DesktopNotifier, when it can)
// and written to the log once ("Notification: title: text"), then leaves the schedule for good.
// CancelAllNotifications also takes the shown ones off the desktop.
//
//   LocalNotificationProvider provider(dataDir);
//   DesktopNotifier desktop({.appName = "Zigzag"});
//   NotificationPresenter presenter(provider, &desktop);   // overdue ones are shown now
//   ... frames: due ones are shown as they fall due ...
//
// A frame with nothing due costs one clock read and one comparison. Construct it outside a
// frame. Main thread only.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/event.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zz {

class DesktopNotifier;
class LocalNotificationProvider;

class NotificationPresenter : public FrameSystem {
 public:
  static constexpr int kOrder = -70;

  // Neither is owned; `desktop` null: the log line only.
  NotificationPresenter(LocalNotificationProvider& provider, DesktopNotifier* desktop);
  ~NotificationPresenter() override;
  NotificationPresenter(const NotificationPresenter&) = delete;
  NotificationPresenter& operator=(const NotificationPresenter&) = delete;

  // Seconds since 1970-01-01 UTC (the provider's clock unless set).
  void SetClock(std::function<std::int64_t()> clock);
  // Shows every notification due at `nowUnixSeconds`; returns how many.
  int PresentDue(std::int64_t nowUnixSeconds);
  int presented() const { return presented_; }

  void PollInput() override;

 private:
  LocalNotificationProvider& provider_;
  DesktopNotifier* desktop_;
  std::function<std::int64_t()> clock_;
  Event<>::Token cancelToken_ = 0;
  int presented_ = 0;
  std::string status_;
};

}  // namespace zz
