// Killed outright while saving: a child process saves the progress and a leaderboard score in a
// loop and is killed (SIGKILL) at a random moment, 1,000 times over the same data folder. After
// each kill the folder must open cleanly (no store moved aside) with every value whose save had
// returned. A lost value or a damaged store stops the benchmark with an error.
//
// Counters: runs, saves (that returned before a kill, all runs), lost (values missing after a
// kill; must be 0), recovered (stores found damaged; must be 0), ms_per_run.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/preference_store.h"
#include "services/local_game_services.h"

namespace {

using zz::PreferenceStore;
constexpr const char* kBoard = "CgkIzzHighLevel001";

// The child: from the stored count on, each step saves "n", its copy "m" and a key of its own in
// one transaction, then the score n on the leaderboard, then tells the parent n.
[[noreturn]] void SaveForever(const std::string& dir, int reportFd) {
  PreferenceStore::Open(dir);
  PreferenceStore& store = PreferenceStore::Current();
  zz::LocalGameServices board(dir, "Ada");
  board.Activate();
  board.Authenticate(nullptr);
  int n = store.HasKey("n") ? std::atoi(store.GetString("n").c_str()) : 0;
  for (;;) {
    ++n;
    const std::string text = std::to_string(n);
    store.SetString("n", text);
    store.SetString("m", text);
    store.SetString("key" + text, std::string(64 + n % 200, static_cast<char>('a' + n % 26)));
    if (!store.Save()) _exit(3);
    board.ReportScore(kBoard, n);
    board.Flush();
    if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
  }
}

struct Check {
  int lost = 0;
  bool recovered = false;
  int stored = 0;
};

// What a new run finds after the kill, against the last step the child reported done.
Check Inspect(const std::string& dir, int lastReported) {
  Check c;
  const PreferenceStore::OpenResult r = PreferenceStore::Open(dir);
  PreferenceStore& store = PreferenceStore::Current();
  c.recovered = !(r.outcome == zz::StoreOpenOutcome::Opened || r.outcome == zz::StoreOpenOutcome::Created);
  c.stored = std::atoi(store.GetString("n").c_str());
  if (store.GetString("m") != store.GetString("n")) ++c.lost;  // half a transaction
  if (c.stored < lastReported) c.lost += lastReported - c.stored;
  for (int i = 1; i <= c.stored; ++i) {
    if (store.GetString("key" + std::to_string(i)).size() != static_cast<std::size_t>(64 + i % 200)) ++c.lost;
  }
  PreferenceStore::Close();
  zz::LocalGameServices board(dir, "Ada");
  if (!board.file().persistent() || board.file().outcome() == zz::StoreOpenOutcome::Recovered) c.recovered = true;
  const auto rows = board.Entries(kBoard);
  const long long score = rows.empty() ? 0 : rows.front().score;
  if (score < lastReported) c.lost += static_cast<int>(lastReported - score);
  return c;
}

void BM_KilledWhileSaving(benchmark::State& state) {
  char pattern[] = "/var/tmp/zz_kill_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern) ? pattern : "";
  if (dir.empty()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  std::mt19937 rng(20261225);
  std::uniform_int_distribution<int> killAfterUs(0, 40000);
  long long saves = 0, lost = 0, recovered = 0, runs = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("pipe");
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      SaveForever(dir, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int lastReported = 0, n = 0;
    while (read(fds[0], &n, sizeof n) == sizeof n) {
      lastReported = n;
      ++saves;
    }
    close(fds[0]);
    if (!WIFSIGNALED(status)) {
      state.SkipWithError("the child stopped by itself");
      break;
    }
    const Check c = Inspect(dir, lastReported);
    lost += c.lost;
    recovered += c.recovered;
    ++runs;
    if (c.lost || c.recovered) {
      state.SkipWithError(("a kill lost values or damaged a store at run " + std::to_string(runs)).c_str());
      break;
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["saves"] = static_cast<double>(saves);
  state.counters["lost"] = static_cast<double>(lost);
  state.counters["recovered"] = static_cast<double>(recovered);
  state.counters["ms_per_run"] = runs ? ms / static_cast<double>(runs) : 0;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_KilledWhileSaving)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
