/*
 * Builds the game's command line and environment, starts it through ChildProcess and follows it
 * until it exits. The window counts as ready only when the display finds it and the start-up
 * report exists, so both are polled together. Stored values are read by running the same binary
 * again with its prefs command on the same data folder.
 */
#include "e2e/game_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

namespace zz::testing {

// Mesa's software rasteriser (Xvfb's GL) would take a thread per core in every game a test
// program runs side by side with the others; two each keep 60 frames a second.
std::vector<std::string> GameEnvironment() { return {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"}; }

// An existing folder is accepted, but a remote-config.json already in it is overwritten.
void KeepOffPublicTime(const std::string& dataDir) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir + "/remote-config.json") << "{\"UseServerTime\": 0}\n";
}

GameRun::GameRun(const XDisplay& display)
    : display_(display), folder_(std::make_unique<TempFolder>()), scratch_(std::make_unique<TempFolder>()) {
  dataDir_ = folder_->path() + "/data";
  timingsPath_ = scratch_->path() + "/timings.json";
  KeepOffPublicTime(dataDir_);
}

// folder_ stays null, so the caller's folder outlives this run, and no settings are written into
// it.
GameRun::GameRun(const XDisplay& display, std::string dataDir)
    : display_(display), scratch_(std::make_unique<TempFolder>()), dataDir_(std::move(dataDir)) {
  // The report goes to this run's own scratch folder, so one left by an earlier run in a shared
  // data folder cannot pass for this run's.
  timingsPath_ = scratch_->path() + "/timings.json";
}

// Stopping in the destructor body ends the game before the members, and with them its folders, are
// destroyed.
GameRun::~GameRun() {
  if (game_) game_->Stop(std::chrono::seconds(5));
}

bool GameRun::Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> argv{ZIGZAG_BINARY, "--data-dir", dataDir_, "--timings", timingsPath_};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> fullEnv = display_.Env();
  for (const std::string& e : GameEnvironment()) fullEnv.push_back(e);
  // The caller's variables go last because the later of two equal names wins, so a test can
  // override the display's or the game's defaults.
  fullEnv.insert(fullEnv.end(), env.begin(), env.end());
  game_ = ChildProcess::Start(argv, fullEnv, error_);
  return game_ != nullptr;
}

std::optional<XWindow> GameRun::WaitForWindow(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (!running()) return std::nullopt;
    const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Waits at most a second at a time, so a game that dies early is noticed by the check above.
    // With 400 ms left, the step is 400 ms and the deadline still holds.
    std::optional<XWindow> w = display_.WaitForWindow(kWindowTitle, std::min(step, std::chrono::milliseconds(1000)));
    if (w && std::filesystem::exists(timingsPath_)) return display_.Geometry(w->id);
    // The window can appear before the report; this pause keeps the loop from spinning until the
    // report is there.
    if (w) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::optional<int> GameRun::WaitForExit(std::chrono::milliseconds timeout) {
  if (!game_) return std::nullopt;
  return game_->WaitFor(timeout);
}

CommandResult GameRun::Prefs(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{ZIGZAG_BINARY, "--data-dir", dataDir_, "prefs"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(argv, GameEnvironment());
}

std::optional<int> GameRun::StoredInt(const std::string& key) const {
  const CommandResult r = Prefs({"get", key});
  if (r.exitCode != 0 || r.out.empty()) return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(r.out.c_str(), &end, 10);
  // strtol leaves `end` at the start when it finds no digits. Output "50\n" gives 50, as the
  // newline after the number is ignored.
  if (end == r.out.c_str()) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace zz::testing
