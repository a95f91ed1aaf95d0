// The HUD's share of a frame of play: the progress marker every frame, a coin picked up (bar
// fill, flying coin) every tenth, with up to a pool's worth of coins in the air; and the continue
// offer's countdown frame.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/input/screen.h"
#include "engine/render/ui/canvas.h"
#include "engine/storage/preference_store.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "screens/continue_controller.h"
#include "screens/game_ui_controller.h"

#include <benchmark/benchmark.h>

namespace zz {
namespace {

// Runs first in each benchmark here, because the engine, screen, store and remote settings are
// shared by the whole process and would carry over from the last one.
void SetUpWorld() {
  Engine::Get().Reset();
  Screen::Reset();
  PreferenceStore::Close();
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  Engine::Get().renderEnabled = false;
}

Node* MakeCanvas() {
  Node* canvas = Node::Create("Canvas");
  canvas->AddComponent<Canvas>();
  return canvas;
}

void BM_HudFrameWithCoins(benchmark::State& state) {
  SetUpWorld();
  GameUIController* hud = BuildGameHud(MakeCanvas());
  // Two untimed frames let the new HUD do its first-frame work before the loop starts.
  Engine::Get().RunFrames(2);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // Climbs from 0 towards 1 and wraps: frame 150 gives 0.25, frame 600 gives 0 again.
    hud->UpdateProgress(static_cast<float>(frame % 600) / 600.0f);
    if (frame % 10 == 0) {
      // Only multiples of ten get here, so the value steps 0.1, 0.2 up to 1.1 at frame 110, then 0
      // at 120.
      hud->AnimCoinBar(static_cast<float>(frame % 120) / 100.0f);
      hud->MakeCoin({540, 1500, 0});
    }
    Engine::Get().RunFrames(1);
  }
  state.counters["coinsInAir"] = hud->flyingCoins();
  Engine::Get().Reset();
}
BENCHMARK(BM_HudFrameWithCoins);

void BM_CoinShower(benchmark::State& state) {
  SetUpWorld();
  GameUIController* hud = BuildGameHud(MakeCanvas());
  Engine::Get().RunFrames(2);
  for (auto _ : state) {
    for (int i = 0; i < GameUIController::kFlyingCoinPool; ++i) hud->MakeCoin({540, 1500, 0});
    Engine::Get().RunFrames(1);
  }
  // Counts coins rather than frames, so the reported rate is coins per second.
  state.SetItemsProcessed(state.iterations() * GameUIController::kFlyingCoinPool);
  Engine::Get().Reset();
}
BENCHMARK(BM_CoinShower);

void BM_ContinueCountdownFrame(benchmark::State& state) {
  SetUpWorld();
  ContinueController* cc = BuildContinuePopup(MakeCanvas());
  Engine::Get().RunFrames(1);
  cc->node()->SetActive(true);
  cc->Appear();
  for (auto _ : state) {
    Engine::Get().RunFrames(1);
    // An ended countdown is shown again with the clock paused, so the timed frames keep measuring
    // a running offer and not its restart.
    if (cc->ended()) {
      state.PauseTiming();
      cc->node()->SetActive(true);
      cc->Appear();
      state.ResumeTiming();
    }
  }
  Engine::Get().Reset();
}
BENCHMARK(BM_ContinueCountdownFrame);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
