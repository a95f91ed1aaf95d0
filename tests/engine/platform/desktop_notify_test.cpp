// DesktopNotifier: notifications reach the desktop's notification service through libnotify on a
// worker thread, and a machine without the service, the bus or the library says so and runs on.
// The service here is a stand-in (fake_notification_server.py) on a private session bus.
#include "engine/platform/desktop_notify.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zz {
namespace {

// A child process whose standard output is read line by line.
class Child {
 public:
  explicit Child(std::vector<std::string> argv) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  // The next line, or none within `ms`.
  std::optional<std::string> Line(int ms = 5000) {
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return std::nullopt;
      char chunk[256];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  bool started() const { return pid_ > 0 && out_ >= 0; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

bool OnPath(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Sets an environment variable for the test and puts the old value back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A private session bus, started for the test.
class PrivateBus {
 public:
  PrivateBus() : daemon_({"dbus-daemon", "--session", "--nofork", "--print-address=1"}) {
    if (!daemon_.started()) return;
    if (auto address = daemon_.Line()) address_ = *address;
  }
  const std::string& address() const { return address_; }

 private:
  Child daemon_;
  std::string address_;
};

class DesktopNotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("dbus-daemon") || !OnPath("python3")) GTEST_SKIP() << "needs dbus-daemon and python3";
    void* lib = dlopen("libnotify.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) lib = dlopen("libnotify.so.4", RTLD_NOW);
    if (!lib) GTEST_SKIP() << "needs libnotify (scripts/install-deps)";
    bus_.emplace();
    ASSERT_FALSE(bus_->address().empty());
    env_.emplace("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str());
  }
  // The stand-in notification service, up and owning its name.
  std::unique_ptr<Child> StartService() {
    auto service = std::make_unique<Child>(std::vector<std::string>{
        "python3", ZIGZAG_SOURCE_DIR "/tests/engine/platform/fake_notification_server.py"});
    EXPECT_EQ(service->Line(), std::optional<std::string>("ready"));
    return service;
  }

  std::optional<PrivateBus> bus_;
  std::optional<ScopedEnv> env_;
};

TEST_F(DesktopNotifyTest, Tutorial_AReminderShowsOnTheDesktopAndCanBeTakenDown) {
  auto service = StartService();
  DesktopNotifier notifier({.appName = "Zigzag"});
  notifier.Show("Zigzag", "Your free gift is ready!");  // returns at once; the worker talks to the bus
  notifier.Flush();
  EXPECT_EQ(notifier.state(), DesktopNotifier::State::Ready);
  EXPECT_EQ(notifier.shown(), 1);
  EXPECT_EQ(service->Line(), std::optional<std::string>("notify Zigzag|Your free gift is ready!"));

  notifier.CloseAll();
  notifier.Flush();
  EXPECT_EQ(service->Line(), std::optional<std::string>("close 1"));
  std::string status;
  EXPECT_FALSE(notifier.TakeStatus(status));  // nothing went wrong
}

TEST_F(DesktopNotifyTest, WhatCannotBeShownIsSaidOnceAndTheGameGoesOn) {
  struct Case {
    const char* name;
    const char* busAddress;  // null: no session bus at all
    const char* library;
    DesktopNotifier::State state;
    const char* statusHas;
    int failed;
  };
  const Case cases[] = {
      {"no session bus", nullptr, "libnotify.so.4", DesktopNotifier::State::Unavailable, "no session bus", 0},
      {"no libnotify", "", "libnotify-missing.so.4", DesktopNotifier::State::Unavailable, "libnotify-missing", 0},
      {"no notification service on the bus", "", "libnotify.so.4", DesktopNotifier::State::Ready, "refused", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", c.busAddress ? bus_->address().c_str() : nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.busAddress ? std::getenv("XDG_RUNTIME_DIR") : nullptr);
    DesktopNotifier notifier({.appName = "Zigzag", .library = c.library});
    notifier.Show("Zigzag", "one");
    notifier.Show("Zigzag", "two");
    notifier.CloseAll();
    notifier.Flush();
    EXPECT_EQ(notifier.state(), c.state);
    EXPECT_EQ(notifier.shown(), 0);
    EXPECT_EQ(notifier.failed(), c.failed);
    std::string status;
    ASSERT_TRUE(notifier.TakeStatus(status));
    EXPECT_NE(status.find(c.statusHas), std::string::npos) << status;
    EXPECT_FALSE(notifier.TakeStatus(status));  // taken once
  }
}

TEST_F(DesktopNotifyTest, ASessionBusIsFoundByAddressOrByTheRuntimeSocket) {
  {
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere");
    EXPECT_TRUE(DesktopNotifier::SessionBusAvailable());
  }
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr);
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/proc");  // no "bus" socket there
    EXPECT_FALSE(DesktopNotifier::SessionBusAvailable());
  }
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_FALSE(DesktopNotifier::SessionBusAvailable());
}

}  // namespace
}  // namespace zz
