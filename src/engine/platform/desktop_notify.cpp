/*
 * Runs the libnotify calls on one worker thread, fed by a queue of show and close jobs. Callers
 * add a job under the mutex and wake the worker, which takes one job at a time and releases the
 * mutex while the library works. Results come back through atomic counters and a status text that
 * the caller collects. The notifier and the thread both own the shared state, so the worker can
 * outlive the notifier when a call hangs at shutdown.
 */
#include "engine/platform/desktop_notify.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace zz {
namespace {

// The few libnotify and GLib entry points used, declared by their C signatures so the build
// needs no libnotify headers.
struct GErrorView {
  // libnotify fills this in through a pointer, so the order and types of the fields must match
  // GLib's GError.
  std::uint32_t domain;
  int code;
  char* message;
};
using NotifyInit = int (*)(const char* appName);
using NotifyUninit = void (*)();
using NotificationNew = void* (*)(const char* summary, const char* body, const char* icon);
using NotificationShow = int (*)(void* notification, GErrorView** error);
using NotificationClose = int (*)(void* notification, GErrorView** error);
using ObjectUnref = void (*)(void* object);
using ErrorFree = void (*)(GErrorView* error);

// Filled by Load; the pointers may be used only once state is Ready, since a failed load can leave
// some of them null.
struct Libnotify {
  NotifyUninit uninit = nullptr;
  NotificationNew create = nullptr;
  NotificationShow show = nullptr;
  NotificationClose close = nullptr;
  ObjectUnref unref = nullptr;
  ErrorFree freeError = nullptr;
};

template <class F>
bool Bind(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  return out != nullptr;
}

}  // namespace

struct DesktopNotifier::Shared {
  struct Job {
    bool close = false;  // CloseAll, else a notification to show
    std::string title, body;
  };

  explicit Shared(Options o) : options(std::move(o)) {}

  Options options;
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<Job> jobs;
  // busy covers the time when a job has left the queue but still runs, so an empty queue alone
  // does not mean idle. finished is set as the last step of Run.
  bool busy = false, stopping = false, finished = false;
  std::atomic<State> state{State::NotLoaded};
  std::atomic<int> shown{0}, failed{0};
  std::string status;  // findings not taken yet, one per line
  std::atomic<bool> hasStatus{false};

  // --- worker only ---
  Libnotify lib;
  // Oldest first; each entry holds one reference that must be given back with unref.
  std::vector<void*> open;

  // Takes the mutex itself, so it must be called without it; Run unlocks before it handles a job.
  void Report(std::string text) {
    std::lock_guard lock(mutex);
    if (!status.empty()) status += '\n';
    status += text;
    hasStatus = true;
  }

  // Runs at most once: whichever way it returns, state is no longer NotLoaded, so a failure lasts
  // for the life of this notifier.
  void Load() {
    if (!SessionBusAvailable()) {
      state = State::Unavailable;
      Report("Desktop notifications are off: there is no session bus");
      return;
    }
    // Kept loaded for the process: GLib does not take well to being unloaded.
    void* handle = dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    NotifyInit init = nullptr;
    // The chain stops at the first thing that fails, so dlerror below tells about that one.
    if (!handle || !Bind(handle, "notify_init", init) || !Bind(handle, "notify_uninit", lib.uninit) ||
        !Bind(handle, "notify_notification_new", lib.create) ||
        !Bind(handle, "notify_notification_show", lib.show) ||
        !Bind(handle, "notify_notification_close", lib.close) || !Bind(handle, "g_object_unref", lib.unref) ||
        !Bind(handle, "g_error_free", lib.freeError)) {
      const char* why = dlerror();
      state = State::Unavailable;
      Report("Desktop notifications are off: " + options.library + " cannot be used (" +
             (why ? why : "missing entry points") + ")");
      return;
    }
    if (!init(options.appName.c_str())) {
      state = State::Unavailable;
      Report("Desktop notifications are off: libnotify did not start");
      return;
    }
    state = State::Ready;
  }

  // The first show triggers the load. If that fails, this job and later ones are dropped without
  // counting as failed; only the load itself is reported.
  void ShowOne(const Job& job) {
    if (state == State::NotLoaded) Load();
    if (state != State::Ready) return;
    void* n = lib.create(job.title.c_str(), job.body.c_str(), nullptr);
    if (!n) {
      ++failed;
      Report("A desktop notification could not be made");
      return;
    }
    GErrorView* error = nullptr;
    if (!lib.show(n, &error)) {
      ++failed;
      Report(std::string("A desktop notification was refused: ") + (error && error->message ? error->message : "no reason given"));
      // The error belongs to the caller and goes back through GLib's own free function. It can
      // still be null after a failed show.
      if (error) lib.freeError(error);
      lib.unref(n);
      return;
    }
    ++shown;
    // With 16 held, the next accepted one pushes out the oldest. That only drops our reference:
    // the notification stays on the desktop, but CloseAll can no longer reach it.
    if (static_cast<int>(open.size()) >= kMaxOpen) {
      lib.unref(open.front());
      open.erase(open.begin());
    }
    open.push_back(n);
  }

  // Before anything was shown the list is empty, so a close job never loads the library or touches
  // its unset pointers.
  void CloseOpen() {
    for (void* n : open) {
      GErrorView* error = nullptr;
      if (!lib.close(n, &error) && error) lib.freeError(error);  // already gone: nothing to do
      lib.unref(n);
    }
    open.clear();
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      // Stopping alone does not end the loop: jobs still queued are handled first.
      if (jobs.empty() && stopping) break;
      Job job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      // Unlocked during the job so that callers can go on queueing while the service is slow, and
      // so that Report can lock.
      lock.unlock();
      if (job.close)
        CloseOpen();
      else
        ShowOne(job);
      lock.lock();
      busy = false;
      if (jobs.empty()) idle.notify_all();
    }
    lock.unlock();
    // Shown notifications stay on the desktop after the game has gone.
    for (void* n : open) lib.unref(n);
    open.clear();
    // Only a successful init is paired with uninit; after a failed load the pointer may be null.
    if (state == State::Ready) lib.uninit();
    lock.lock();
    finished = true;
    idle.notify_all();
  }
};

DesktopNotifier::DesktopNotifier() : DesktopNotifier(Options{}) {}

DesktopNotifier::DesktopNotifier(Options options) : shared_(std::make_shared<Shared>(std::move(options))) {
  // The thread copies the shared pointer and not this, so a detached worker never touches a
  // destroyed notifier.
  worker_ = std::thread([shared = shared_] { shared->Run(); });
}

// Jobs still queued get their chance within the wait, since the worker drains the queue before it
// sets finished.
DesktopNotifier::~DesktopNotifier() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->wake.notify_one();
  const bool done = shared_->idle.wait_for(lock, std::chrono::milliseconds(kShutdownWaitMs),
                                           [this] { return shared_->finished; });
  lock.unlock();
  // A service that does not answer keeps the worker in its call; it holds its own share of the
  // state and ends with the process.
  if (done)
    worker_.join();
  else
    worker_.detach();
}

void DesktopNotifier::Show(std::string_view title, std::string_view body) {
  {
    std::lock_guard lock(shared_->mutex);
    // The text is copied, so the caller's buffers may go away as soon as this returns.
    shared_->jobs.push_back({false, std::string(title), std::string(body)});
  }
  shared_->wake.notify_one();
}

void DesktopNotifier::CloseAll() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back({true, {}, {}});
  }
  shared_->wake.notify_one();
}

void DesktopNotifier::Flush() {
  std::unique_lock lock(shared_->mutex);
  shared_->idle.wait(lock, [this] { return shared_->finished || (shared_->jobs.empty() && !shared_->busy); });
}

DesktopNotifier::State DesktopNotifier::state() const { return shared_->state; }

int DesktopNotifier::shown() const { return shared_->shown; }

int DesktopNotifier::failed() const { return shared_->failed; }

bool DesktopNotifier::TakeStatus(std::string& text) {
  if (!shared_->hasStatus) return false;  // the usual frame: no lock taken
  std::lock_guard lock(shared_->mutex);
  // Cleared under the same mutex that Report holds while it sets the flag, so flag and text stay
  // in step and no finding is lost.
  shared_->hasStatus = false;
  if (shared_->status.empty()) return false;
  text.swap(shared_->status);
  // The swap left the caller's old text in status; without this it would come back as a finding.
  shared_->status.clear();
  return true;
}

// Looks only for signs of a bus and does not connect. With XDG_RUNTIME_DIR set to /run/user/1000
// it wants a socket at /run/user/1000/bus; a plain file there does not count.
bool DesktopNotifier::SessionBusAvailable() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat info {};
  const std::string socket = std::string(runtime) + "/bus";
  return ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace zz
