// What the platform services cost the main thread: the reminders replaced when the game loses
// focus, the cancel when it comes back, a leaderboard report, and DataManager's property reads.
// The SQLite commits run on the providers' workers, so these are the frame's share only.
#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "services/ads_mediation_manager.h"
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

// An analytics event from a screen to events.jsonl: the manager's text parameters, the local
// network's sink and the JSON line queued for the writer thread.
void BM_TrackEventToEventsJsonl(benchmark::State& state) {
  Setup s;
  zz::AdsMediationManager* ads = zz::AdsMediationManager::Instance();
  zz::Engine::Get().RunFrames(2);
  int n = 0;
  for (auto _ : state) {
    ads->TrackEvent("ContinueComplete_", {{"type", "VIDEO"}, {"level", 12}});
    if (++n % 1000 == 0) {
      state.PauseTiming();
      s.services->Flush();
      state.ResumeTiming();
    }
  }
  s.services->Flush();
  state.counters["written"] = static_cast<double>(s.services->analytics().written());
}
BENCHMARK(BM_TrackEventToEventsJsonl);

// A headless frame with every local provider in it and nothing happening: the video network
// holding its loaded video, the notification check with reminders days away, the idle rumble.
void BM_IdleFrameWithTheLocalProviders(benchmark::State& state) {
  Setup s;
  zz::AdsMediationManager::Instance();
  s.dm->SetLocalNotifications();
  zz::Engine::Get().RunFrames(180);  // the first video has loaded
  for (auto _ : state) zz::Engine::Get().Frame(zz::Engine::kHeadlessFrame);
}
BENCHMARK(BM_IdleFrameWithTheLocalProviders);

}  // namespace

BENCHMARK_MAIN();
