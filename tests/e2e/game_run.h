// One run of the real game binary in a window on a test display, with its own data folder.
//
//   auto x = XDisplay::Start(1080, 1920, error);
//   GameRun run(*x);                                  // a fresh data folder
//   ASSERT_TRUE(run.Start({"--autoplay", "--exit-after", "1"})) << run.error();
//   std::optional<XWindow> w = run.WaitForWindow();
//   ... screenshots, clicks ...
//   std::optional<int> code = run.WaitForExit(std::chrono::minutes(3));
//   EXPECT_EQ(run.Prefs({"get", "kglc"}).out, "1\n");   // the stored level afterwards
//
// The folder keeps the game off the public NTP servers (remote setting UseServerTime 0), and
// sound goes to OpenAL's null device.
#pragma once

#include "e2e/child_process.h"
#include "e2e/x_display.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zz::testing {

class GameRun {
 public:
  static constexpr const char* kWindowTitle = "Zigzag";

  explicit GameRun(const XDisplay& display);
  // A run in a folder of the caller's (shared by several runs, or prepared by hand).
  GameRun(const XDisplay& display, std::string dataDir);
  ~GameRun();

  const std::string& dataDir() const { return dataDir_; }
  // The start-up report (--timings), written once the first frame is drawn.
  const std::string& timingsPath() const { return timingsPath_; }
  const std::string& error() const { return error_; }

  // Starts `zigzag --data-dir DIR --timings FILE args...`; false with error() when it cannot.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // The game's window, once the game has drawn its first frame of play in it (the start-up
  // report is written then), so the game reads its events from then on.
  std::optional<XWindow> WaitForWindow(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // The exit code, or nullopt while it still runs after `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  bool running() { return game_ && game_->running(); }
  ChildProcess* process() { return game_.get(); }

  // `zigzag --data-dir DIR prefs args...`, run to its end (the game must have quit: the folder
  // is locked while it plays).
  CommandResult Prefs(const std::vector<std::string>& args) const;
  // The stored integer of `key`, nullopt when missing or unreadable.
  std::optional<int> StoredInt(const std::string& key) const;

  // What the run printed (standard error), for failure messages.
  std::string log() const { return game_ ? game_->err() : std::string(); }

 private:
  const XDisplay& display_;
  std::unique_ptr<TempFolder> folder_;   // the data folder's parent, when the run made it
  std::unique_ptr<TempFolder> scratch_;  // the start-up report
  std::string dataDir_;
  std::string timingsPath_;
  std::string error_;
  std::unique_ptr<ChildProcess> game_;
};

// The environment of every game run of the tests: no sound card needed, a modest share of the
// machine's cores for drawing.
std::vector<std::string> GameEnvironment();
// Writes the remote settings override that keeps a run off the public NTP servers.
void KeepOffPublicTime(const std::string& dataDir);

}  // namespace zz::testing
