// What the platform services cost the main thread: the reminders replaced when the game loses
// focus, the cancel when it comes back, a leaderboard report, and DataManager's property reads.
// The SQLite commits run on the providers' workers, so these are the frame's share only.
#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "services/local_services.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Setup {
  Setup() : dir(fs::temp_directory_path() / ("zz-services-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    zz::Engine::Get().Reset();
    zz::PreferenceStore::Open(dir.string());
    zz::RemoteConfig::Set(std::string(zz::TimeManager::kUseServerTime), int64_t{0});
    services = std::make_unique<zz::LocalServices>(dir.string(), "bench");
    dm = zz::DataManager::Init();
    dm->NotificationsEnabledByUser = true;
    zz::TimeManager::Instance()->ResetTimeStampForKey("knglft");
  }
  ~Setup() {
    services->Flush();
    zz::Engine::Get().Reset();
    services.reset();
    zz::PreferenceStore::Close();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<zz::LocalServices> services;
  zz::DataManager* dm = nullptr;
};

void BM_FocusLostSchedulesSixReminders(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    s.dm->SetLocalNotifications();
    benchmark::DoNotOptimize(s.services->notifications().scheduled().size());
    state.PauseTiming();
    s.services->Flush();  // keep the worker's queue from growing without bound
    state.ResumeTiming();
  }
}
// Fixed counts: each round also waits for a durable commit outside the timing.
BENCHMARK(BM_FocusLostSchedulesSixReminders)->Iterations(300);

void BM_FocusRegainedCancels(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    state.PauseTiming();
    s.dm->SetLocalNotifications();
    s.services->Flush();
    state.ResumeTiming();
    s.dm->RemoveLocalNotifications();
  }
}
BENCHMARK(BM_FocusRegainedCancels)->Iterations(300);

void BM_BestLevelReport(benchmark::State& state) {
  Setup s;
  int level = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.dm->curLevel = ++level;
    state.ResumeTiming();
    s.dm->UpdateBestScore();  // includes the SPrefs write of bestScore
    state.PauseTiming();
    s.services->Flush();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BestLevelReport)->Iterations(300);

void BM_PropertyRead(benchmark::State& state) {
  Setup s;
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<int>(s.dm->curCoins));
}
BENCHMARK(BM_PropertyRead);

}  // namespace

BENCHMARK_MAIN();
