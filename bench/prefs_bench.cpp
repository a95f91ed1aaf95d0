// The stored progress: what a write through SPrefs costs (it saves, so it waits for the disk),
// what a read costs, and opening a store of many entries at start-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/preference_store.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"

namespace {

using zz::PreferenceStore;

class ScratchStore {
 public:
  ScratchStore() {
    char pattern[] = "/var/tmp/zz_prefs_bench_XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "/var/tmp";
    PreferenceStore::Open(dir_);
  }
  ~ScratchStore() {
    PreferenceStore::Close();
    std::filesystem::remove_all(dir_);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// One saved write: a WAL commit with a full sync.
void BM_SPrefsSetIntSaved(benchmark::State& state) {
  ScratchStore store;
  int i = 0;
  for (auto _ : state) zz::SPrefs::SetInt("kgcc", ++i);
}
BENCHMARK(BM_SPrefsSetIntSaved)->Unit(benchmark::kMicrosecond);

void BM_SPrefsGetInt(benchmark::State& state) {
  ScratchStore store;
  zz::SPrefs::SetInt("kgcc", 12345);
  for (auto _ : state) benchmark::DoNotOptimize(zz::SPrefs::GetInt("kgcc"));
}
BENCHMARK(BM_SPrefsGetInt);

void BM_SecurePrefsGetBool(benchmark::State& state) {
  ScratchStore store;
  zz::SecurePrefs::SetBool("kntf", true);
  for (auto _ : state) benchmark::DoNotOptimize(zz::SecurePrefs::GetBool("kntf"));
}
BENCHMARK(BM_SecurePrefsGetBool);

// Opening reads every entry and runs the integrity check.
void BM_OpenStore(benchmark::State& state) {
  ScratchStore store;
  for (int i = 0; i < state.range(0); ++i) {
    PreferenceStore::Current().SetString("kngab_" + std::to_string(i), zz::SPrefs::encrypt("1"));
  }
  PreferenceStore::Current().Save();
  PreferenceStore::Close();
  for (auto _ : state) PreferenceStore::Open(store.dir());
}
BENCHMARK(BM_OpenStore)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
