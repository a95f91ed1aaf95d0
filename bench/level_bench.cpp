// The cost of level building: one floor moved to the top of the column with its obstacle (what
// a frame of play may do), and a whole level's column from set-up to five floors past the
// finish.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "game/game_controller.h"
#include "game/game_params.h"
#include "game/game_settings.h"
#include "game/level_layout.h"
#include "game/obstacles/obstacle.h"
#include "game/templates/level_templates.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// Counts heap allocations, so the bench can show that building a floor in play allocates nothing.
namespace {
std::atomic<long long> g_allocations{0};
}
namespace {
void* CountedAlloc(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
__attribute__((noinline)) void* operator new(std::size_t size) { return CountedAlloc(size); }
__attribute__((noinline)) void* operator new[](std::size_t size) { return CountedAlloc(size); }
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zz {
namespace {

GameSettings ShippedOrDie() {
  std::optional<LevelsError> err;
  GameSettings gs = GameSettings::Shipped(err);
  if (err) {
    std::fprintf(stderr, "%s\n", err->ToString().c_str());
    std::exit(1);
  }
  return gs;
}

// A level as tall as the table allows (no run here climbs to its top), at the hardest difficulty
// with every kind and every wall feature.
GameSettings EndlessHardLevel() {
  GameSettings gs;
  gs.levelAsset =
      "name;toLevel;hardLevel;levelHeight;cannon;laser;platform;static;move;rotate;moveRotate;"
      "vertical;horizontal;spikePercent;switchPercent;spikeSide;switcherSide;coinLevel;"
      "coinsToSuperball\n"
      "endless;1000;5;10000;1;1;1.5;40;30;20;10;;;30;30;1;1;;20";
  if (auto err = gs.ApplyLevels()) {
    std::fprintf(stderr, "%s\n", err->ToString().c_str());
    std::exit(1);
  }
  return gs;
}

void BM_FloorToTop(benchmark::State& state) {
  Engine::Get().Reset();
  Engine::Get().renderEnabled = false;
  GameSettings gs = EndlessHardLevel();
  Node* root = Node::Create("Game");
  GameController* gc = root->AddComponent<GameController>();
  gc->gameSettings = &gs;
  const LevelArt art;
  gc->floorTemplate = FloorTemplate(art);
  gc->cannonTemplate = CannonTemplate(art);
  gc->platformTemplate = PlatformTemplate(art);
  gc->coinTemplate = CoinTemplate(art);
  gc->laserTemplate = LaserTemplate(art);
  gc->BuildLevel(10);
  // Warm up: a lap of the ring, so every pool and every physics shape has been used once.
  for (int i = 0; i < 200; ++i) {
    gc->newCameraPos.y += GameParams::floorHeigth;
    gc->FloorToTop();
    for (Obstacle* o : gc->obstacles)
      if (o->active && o->posY < gc->newCameraPos.y + gc->minFloorPosY) o->Diactivate();
    Engine::Get().Frame(Engine::kHeadlessFrame);
  }
  int64_t obstacles = 0;
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load(std::memory_order_relaxed);
    // What the frame step does as the camera climbs a floor: the lowest floor to the top, and
    // the obstacles left 35 below retired.
    gc->newCameraPos.y += GameParams::floorHeigth;
    gc->FloorToTop();
    const float below = gc->newCameraPos.y + gc->minFloorPosY;
    for (Obstacle* o : gc->obstacles) {
      if (o->active && o->posY < below) o->Diactivate();
      obstacles += o->active && o->posY == gc->floorPosY - GameParams::floorHeigth;
    }
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    // The rest of the frame, physics included (it takes in the moved colliders), is not
    // level building: it runs untimed, as it would between two floors in play.
    state.PauseTiming();
    Engine::Get().Frame(Engine::kHeadlessFrame);
    state.ResumeTiming();
  }
  state.counters["floors/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  state.counters["allocs/floor"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["with obstacle"] =
      static_cast<double>(obstacles) / static_cast<double>(state.iterations());
  Engine::Get().Reset();
}
BENCHMARK(BM_FloorToTop);

void BM_LevelColumn(benchmark::State& state) {
  Engine::Get().Reset();
  Engine::Get().renderEnabled = false;
  const GameSettings gs = ShippedOrDie();
  const int level = static_cast<int>(state.range(0));
  size_t floors = 0;
  for (auto _ : state) {
    const std::optional<LevelLayout> layout = BuildLevelLayout(gs, level, 5);
    floors = layout ? layout->floors.size() : 0;
    benchmark::DoNotOptimize(floors);
    state.PauseTiming();
    Engine::Get().Reset();
    state.ResumeTiming();
  }
  state.counters["floors"] = static_cast<double>(floors);
}
BENCHMARK(BM_LevelColumn)->Arg(1)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

// Level 60's row (every obstacle kind) made the given number of floors tall: the rate of
// floors stays flat as the column grows when the builder's cost is linear in it.
void BM_TallColumn(benchmark::State& state) {
  Engine::Get().Reset();
  Engine::Get().renderEnabled = false;
  GameSettings gs = ShippedOrDie();
  const int height = static_cast<int>(state.range(0));
  gs.hardSettings = {gs.hardSettings[static_cast<size_t>(gs.RowForLevel(59))]};
  gs.hardSettings[0].toLevel = 1;
  gs.hardSettings[0].levelHeight = height;
  gs.repeatFromIndex = 0;
  size_t floors = 0;
  for (auto _ : state) {
    const std::optional<LevelLayout> layout = BuildLevelLayout(gs, 1, 0);
    floors = layout ? layout->floors.size() : 0;
    benchmark::DoNotOptimize(floors);
    state.PauseTiming();
    Engine::Get().Reset();
    state.ResumeTiming();
  }
  state.counters["floors"] = static_cast<double>(floors);
  state.counters["floors/s"] =
      benchmark::Counter(static_cast<double>(floors) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TallColumn)->Arg(1'000)->Arg(10'000)->Arg(30'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
