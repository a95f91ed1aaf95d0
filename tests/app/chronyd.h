// chronyd serving its own clock (local stratum 10) on a loopback port, for the tests of the
// trusted clock against a real NTP server. Stopped with the object. `env` entries
// ("NAME=value") are added to its environment (e.g. a clock moved with LD_PRELOAD).
#pragma once

#include "engine/net/fake_ntp_server.h"
#include "engine/net/ntp_client.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zz::testing {

// The first candidate that may be executed wins; the result is empty when there is none.
inline std::string FindChronyd() {
  for (const char* path : {"/usr/sbin/chronyd", "/sbin/chronyd", "/usr/local/sbin/chronyd"})
    if (access(path, X_OK) == 0) return path;
  return {};
}

class Chronyd {
 public:
  // `dir` must exist already: the configuration, the pid file and the log are all written there. A
  // failed start does not throw, so a test has to look at ready() before it uses the server.
  Chronyd(const std::string& binary, const std::string& dir, const std::vector<std::string>& env = {})
      : port_(ClosedUdpPort()) {
    const std::string conf = dir + "/chrony.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the daemon is started and reads it.
    std::ofstream(conf) << "port " << port_ << "\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 10\n"
                        << "cmdport 0\npidfile " << dir << "/chronyd.pid\n";
    // -x keeps chronyd from adjusting the system clock. -d keeps it in the foreground, so pid_ is
    // the server itself and the destructor can signal and reap it.
    std::vector<std::string> args = {binary, "-x", "-d", "-u", "root", "-f", conf};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must not grow or change until the spawn
    // below.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    // Pointers are taken only after the last insert, since a growing vector moves its strings and
    // would leave earlier pointers dangling.
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string log = dir + "/chronyd.log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the open of descriptor 1: actions run in the order they were added, and this
    // one sends standard error to the same log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // posix_spawn returns an error number and does not set errno. With pid_ at 0 the wait below is
    // skipped and the destructor has nothing to stop.
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // Ready once it answers (bounded).
    for (int i = 0; pid_ != 0 && i < 100; ++i) {
      const net::NtpExchange answer = net::QueryNtp(entry(), 100);
      if (answer.outcome == net::NtpOutcome::Answered) {
        ready_ = true;
        break;
      }
      // At most 100 rounds, so a server that never answers costs at least 5 seconds of pauses (100
      // x 50 ms) before ready() stays false.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~Chronyd() {
    if (pid_ != 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      // Waits for the exit and reaps the child, so no zombie is left and the server is gone when
      // the destructor returns.
      waitpid(pid_, &status, 0);
    }
  }
  Chronyd(const Chronyd&) = delete;
  Chronyd& operator=(const Chronyd&) = delete;

  bool ready() const { return ready_; }
  std::string entry() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  // Chosen in the initialiser list, because the constructor body writes it into the configuration
  // and queries it through entry().
  uint16_t port_;
  pid_t pid_ = 0;
  bool ready_ = false;
};

}  // namespace zz::testing
