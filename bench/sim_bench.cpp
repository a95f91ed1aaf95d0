// Headless speed of whole attempts: game seconds simulated per wall second, on one core. Each
// attempt replays the taps the built-in player recorded for it (set-up, play, the win and the way
// back to the start scene), so the measure is the game's own work; the bot's thinking is measured
// apart.
#include "engine/storage/preference_store.h"
#include "game/game_settings.h"
#include "screens/sim_attempt.h"

#include <benchmark/benchmark.h>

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
  for (auto _ : state) {
    PreferenceStore::Close();
    const SimResult r = RunSimAttempt(o, Settings());
    gameSeconds += r.gameTime;
    frames += r.frames;
    won = won && r.win();
  }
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
  for (auto _ : state) {
    PreferenceStore::Close();
    const SimResult r = RunSimAttempt(o, Settings());
    gameSeconds += r.gameTime;
    frames += r.frames;
    won = won && r.win();
  }
  Report(state, gameSeconds, frames, won);
}
// Goal: x_real_time of at least 500 on every level (the bot plans only when something changes).
BENCHMARK(BM_BotAttempt)->Arg(1)->Arg(15)->Arg(45)->Arg(80)->Arg(120)->Arg(160)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
