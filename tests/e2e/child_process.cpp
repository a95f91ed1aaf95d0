/*
 * Runs programs without a shell through posix_spawn and keeps their output in files inside a
 * temporary folder that the ChildProcess owns. Start records the pid; after that Reap alone calls
 * waitpid and stores the exit code, and running, WaitFor, Stop and the destructor all go through
 * it. The output files are read afresh on each call, so they can be looked at while the child
 * still runs. RunCommand joins these steps for a command that is run to its end.
 */
#include "e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zz::testing {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Our environment with `extra` laid over it, as "NAME=value" strings.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::map<std::string, std::string> vars;
  const auto add = [&](const std::string& entry) {
    const size_t eq = entry.find('=');
    // An entry with no name is skipped. The split is at the first '=', so "A=b=c" gives A the
    // value "b=c".
    if (eq == std::string::npos || eq == 0) return;
    vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  };
  for (char** e = environ; *e; ++e) add(*e);
  // Added after our own variables so that a repeated name takes the value from `extra`; within
  // `extra`, the last one wins.
  for (const std::string& e : extra) add(e);
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// The pointers reach into `strings`, which must outlive them and stay unchanged until the spawn
// call returns. The closing null marks the end of the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zigzag-e2e-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  if (keep_) return;
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& env, std::string& error,
                                                  const std::vector<std::pair<int, int>>& passFds) {
  if (argv.empty()) {
    error = "no program given";
    return nullptr;
  }
  std::unique_ptr<ChildProcess> child(new ChildProcess());
  child->outputs_ = std::make_unique<TempFolder>();
  const std::string outPath = child->outputs_->path() + "/out";
  const std::string errPath = child->outputs_->path() + "/err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added, so a mapping onto 0, 1 or 2 replaces the redirection made
  // above.
  for (const auto& [ours, theirs] : passFds) posix_spawn_file_actions_adddup2(&actions, ours, theirs);

  std::vector<std::string> args = argv;
  std::vector<std::string> envs = MergedEnvironment(env);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(envs);
  // posix_spawnp looks PATH up in our environment, which the merged one extends.
  const int rc = argv[0].find('/') == std::string::npos
                     ? posix_spawnp(&child->pid_, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data())
                     : posix_spawn(&child->pid_, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so `rc` is used here, not errno.
  if (rc != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return nullptr;
  }
  return child;
}

ChildProcess::~ChildProcess() {
  // Once reaped, the pid may belong to another process, so a child with a stored exit code is
  // never signalled.
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
}

// Collects the child's status at most once; later calls answer from exitCode_, since a second
// waitpid would find no such child. Without `block`, waitpid gives 0 for a child still running,
// which returns false.
bool ChildProcess::Reap(bool block) {
  if (exitCode_) return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  // A child ended by SIGKILL (9) is stored as 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

bool ChildProcess::running() { return !Reap(false); }

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The child is checked before the clock, so even a zero timeout notices one that has already
  // ended.
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exitCode_;
}

std::optional<int> ChildProcess::Stop(std::chrono::milliseconds timeout) {
  if (!running()) return exitCode_;
  kill(pid_, SIGTERM);
  if (WaitFor(timeout)) return exitCode_;
  kill(pid_, SIGKILL);
  // This wait has no limit: SIGKILL cannot be caught or ignored.
  Reap(true);
  return exitCode_;
}

std::string ChildProcess::out() const { return ReadFile(outputs_->path() + "/out"); }
std::string ChildProcess::err() const { return ReadFile(outputs_->path() + "/err"); }

CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         std::chrono::milliseconds timeout) {
  CommandResult result;
  std::string error;
  std::unique_ptr<ChildProcess> child = ChildProcess::Start(argv, env, error);
  if (!child) {
    // exitCode stays -1 here, and `err` carries the reason for the failed start instead of program
    // output.
    result.err = error;
    return result;
  }
  // A command past its timeout gets SIGTERM and one more second before SIGKILL, so the call can
  // outlast `timeout` by about that second.
  if (!child->WaitFor(timeout)) child->Stop(std::chrono::seconds(1));
  result.exitCode = child->exitCode().value_or(-1);
  result.out = child->out();
  result.err = child->err();
  return result;
}

}  // namespace zz::testing
