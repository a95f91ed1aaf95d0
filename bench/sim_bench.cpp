// Headless speed of whole attempts: game seconds simulated per wall second, on one core. Each
// attempt replays the taps the built-in player recorded for it (set-up, play, the win and the way
// back to the start scene), so the measure is the game's own work; the bot's thinking is measured
// apart.
#include "engine/storage/preference_store.h"
#include "game/game_settings.h"
#include "screens/sim_attempt.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody2d.h"
#include "game/game_controller.h"
#include "game/player_controller.h"
#include "goal_table.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace zz {
namespace {

GameSettings& Settings() {
  static GameSettings gs = [] {
    std::optional<LevelsError> err;
    GameSettings s = GameSettings::Shipped(err);
    if (err) {
      std::fprintf(stderr, "%s\n", err->ToString().c_str());
      std::exit(1);
    }
    return s;
  }();
  return gs;
}

// The bot's taps for a level, recorded once.
const SimResult& Recorded(int level) {
  static std::map<int, SimResult> recorded;
  auto it = recorded.find(level);
  if (it == recorded.end()) {
    PreferenceStore::Close();
    SimOptions o;
    o.level = level;
    it = recorded.emplace(level, RunSimAttempt(o, Settings())).first;
  }
  return it->second;
}

using bench::Fmt;
using bench::GoalTable;
using Clock = std::chrono::steady_clock;

// Frames simulated per wall second / 60 of the last run of a level's replay, for the bot's row.
std::map<int, double>& ReplaySpeed() {
  static std::map<int, double> speed;
  return speed;
}

double XRealTime(uint64_t frames, Clock::time_point start) {
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return wall > 0 ? static_cast<double>(frames) / 60.0 / wall : 0;
}

void Report(benchmark::State& state, double gameSeconds, uint64_t frames, bool won) {
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
  state.counters["won"] = won ? 1 : 0;
}

// A whole attempt replayed from the bot's taps.
void BM_ReplayedAttempt(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const SimResult& rec = Recorded(level);
  SimOptions o;
  o.level = level;
  o.player = SimPlayer::Taps;
  o.taps = rec.taps;
  double gameSeconds = 0;
  uint64_t frames = 0;
  bool won = true;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    PreferenceStore::Close();
    const SimResult r = RunSimAttempt(o, Settings());
    gameSeconds += r.gameTime;
    frames += r.frames;
    won = won && r.win();
  }
  const double x = XRealTime(frames, start);
  ReplaySpeed()[level] = x;
  GoalTable::Row(Fmt("zigzag sim replaying a tap file, level %3d, frames per wall second / 60", level),
                 Fmt("%.0fx", x), "-", ">= 1500x", x >= 1500);
  Report(state, gameSeconds, frames, won);
}
// 1: the tutorial (hints slow time, so many frames per game second); 10: a coin level; 15, 30,
// 45: cannons, lasers and platforms, growing harder.
BENCHMARK(BM_ReplayedAttempt)->Arg(1)->Arg(10)->Arg(15)->Arg(30)->Arg(45)->Unit(benchmark::kMillisecond);

// The same attempts played by the bot, its foresight included.
void BM_BotAttempt(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  SimOptions o;
  o.level = level;
  double gameSeconds = 0;
  uint64_t frames = 0;
  bool won = true;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    PreferenceStore::Close();
    const SimResult r = RunSimAttempt(o, Settings());
    gameSeconds += r.gameTime;
    frames += r.frames;
    won = won && r.win();
  }
  const double x = XRealTime(frames, start);
  const auto replay = ReplaySpeed().find(level);
  GoalTable::Row(Fmt("zigzag sim --bot, level %3d, frames per wall second / 60", level), Fmt("%.0fx", x),
                 replay != ReplaySpeed().end() ? Fmt("tap replay %.0fx", replay->second) : "-", ">= 500x",
                 x >= 500);
  Report(state, gameSeconds, frames, won);
}
// Goal: x_real_time of at least 500 on every level (the bot plans only when something changes).
BENCHMARK(BM_BotAttempt)->Arg(1)->Arg(15)->Arg(45)->Arg(80)->Arg(120)->Arg(160)->Arg(200)->Unit(benchmark::kMillisecond);

// Where a tap's force reaches the ball: the recorded taps of a level replayed, and for each one
// whether the ball leaves with a jump's speed after the first physics step that follows the
// input poll of the tap's frame (the tap's own frame, or the next when it has no step).
void BM_TapReachesFirstStep(benchmark::State& state) {
  const int level = 15;
  const SimResult& rec = Recorded(level);
  int taps = 0, first = 0;
  for (auto _ : state) {
    taps = first = 0;
    PreferenceStore::Close();
    SimOptions o;
    o.level = level;
    o.player = SimPlayer::Taps;
    o.taps = rec.taps;
    SimSession s(o, Settings());
    size_t next = 0;
    while (s.Step()) {
      while (next < o.taps.size() && o.taps[next] < s.frame()) ++next;
      if (next >= o.taps.size() || o.taps[next] != s.frame()) continue;
      const GameController* gc = s.gc();
      if (!gc || !gc->player || !gc->player->rb || gc->gameState != GameController::GameState::Play) continue;
      if (Engine::Get().lastFixedSteps() == 0 && !s.Step()) break;  // no step in the tap's frame
      ++taps;
      // A jump leaves at 15 units a second upward; a step of gravity takes 0.6 of it.
      if (gc->player->rb->velocity().y > 12) ++first;
    }
  }
  const double share = taps > 0 ? 100.0 * first / taps : 0;
  GoalTable::Row("a tap's force reaches the ball in the first physics step after the input poll",
                 Fmt("%.0f %% of %d taps", share, taps), "-", "100 %", first == taps && taps > 0);
  state.counters["taps"] = taps;
  state.counters["first_step_share"] = share;
}
BENCHMARK(BM_TapReachesFirstStep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
