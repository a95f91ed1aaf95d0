// Child processes for the end-to-end tests: the game itself, Xvfb, and the X tools (xdotool,
// ImageMagick's import), each started without a shell and never left running.
//
//   std::string error;
//   auto game = ChildProcess::Start({ZIGZAG_BINARY, "--autoplay"}, {"DISPLAY=:7"}, error);
//   ...
//   std::optional<int> code = game->WaitFor(std::chrono::seconds(60));   // nullopt: still running
//   CommandResult r = RunCommand({"xdotool", "search", "--name", "Zigzag"}, {"DISPLAY=:7"});
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zz::testing {

// A fresh temporary folder, removed with everything in it when the object goes (unless kept).
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  // Leaves the folder in place (a failed test's screenshots, to look at).
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

class ChildProcess {
 public:
  // Starts argv[0] (looked up in PATH when it has no '/') with our environment plus `env`
  // ("NAME=value", replacing a variable of the same name). Standard input is /dev/null; the
  // output goes to files read by out() and err(). `passFds` maps our descriptors to the
  // child's (e.g. a pipe's write end to the child's fd 3). Null, with `error`, on failure.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& env, std::string& error,
                                             const std::vector<std::pair<int, int>>& passFds = {});
  // Kills the process (SIGKILL) when it still runs, and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // Waits up to `timeout` for the end: the exit code (128 + signal for a killed process), or
  // nullopt while it still runs.
  std::optional<int> WaitFor(std::chrono::milliseconds timeout);
  // Asks it to end (SIGTERM) and waits up to `timeout`; kills it after that.
  std::optional<int> Stop(std::chrono::milliseconds timeout);
  std::optional<int> exitCode() const { return exitCode_; }

  // Everything written so far.
  std::string out() const;
  std::string err() const;

 private:
  ChildProcess() = default;
  bool Reap(bool block);

  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::unique_ptr<TempFolder> outputs_;
};

struct CommandResult {
  int exitCode = -1;  // -1: could not start; 128 + signal when killed
  std::string out;
  std::string err;
};

// Runs a command to its end; killed after `timeout`.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace zz::testing
