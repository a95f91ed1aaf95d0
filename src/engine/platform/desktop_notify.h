// DesktopNotifier: shows notifications on the desktop through libnotify. The library is loaded
// at run time, on the notifier's worker thread, the first time something is shown, so a machine
// without it (or without a session bus to reach a notification service) still runs; a slow
// notification service never holds up a frame.
//
//   DesktopNotifier notifier({.appName = "Zigzag"});
//   notifier.Show("Zigzag", "Your free gift is ready!");   // queued; returns at once
//   notifier.CloseAll();                                   // takes shown ones off the desktop
//   std::string news;
//   if (notifier.TakeStatus(news)) Log::Info(news);        // main thread: what the worker found
//
// The worker never logs: TakeStatus hands its findings (libnotify missing, no session bus, a
// failed show) to the caller's thread. The destructor waits at most kShutdownWaitMs for a
// notification service that does not answer, then leaves the worker to end with the process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zz {

class DesktopNotifier {
 public:
  struct Options {
    std::string appName = "Zigzag";
    std::string library = "libnotify.so.4";  // the file dlopen looks for
  };
  enum class State {
    NotLoaded,    // nothing shown yet
    Ready,        // libnotify is loaded and initialised
    Unavailable,  // no session bus or no libnotify: notifications are not shown
  };
  static constexpr int kShutdownWaitMs = 1500;
  // Notifications kept so CloseAll can take them off the desktop.
  static constexpr int kMaxOpen = 16;

  DesktopNotifier();
  explicit DesktopNotifier(Options options);
  virtual ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Any thread; never blocks on the notification service.
  virtual void Show(std::string_view title, std::string_view body);
  virtual void CloseAll();
  // Blocks until every request so far has been handled (tests).
  void Flush();

  State state() const;
  // Notifications the service accepted, and those it refused.
  int shown() const;
  int failed() const;
  // New findings of the worker since the last call, as one log-ready text; false when none.
  virtual bool TakeStatus(std::string& text);

  // A session bus address in DBUS_SESSION_BUS_ADDRESS, or the socket XDG_RUNTIME_DIR/bus.
  static bool SessionBusAvailable();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace zz
