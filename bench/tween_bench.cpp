// Tweens: the cost of the tween phase of one frame with many tweens running, and of starting
// and killing tweens (a menu starts dozens in one frame; the game a few every frame).
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Gauge {
  float fill = 1;
  zz::Color tint;
};

// One frame with `range(0)` colour tweens and as many node moves running; never ending, so
// every frame samples an ease and writes every property.
void BM_FrameWithRunningTweens(benchmark::State& state) {
  zz::Engine::Get().Reset();
  const int n = static_cast<int>(state.range(0));
  std::vector<Gauge> gauges(n);
  std::vector<zz::Node*> nodes;
  for (int i = 0; i < n; ++i) nodes.push_back(zz::Node::Create("N"));
  zz::Tweens::Reserve(2 * n);
  for (int i = 0; i < n; ++i) {
    zz::Tweens::To(&gauges[i], &Gauge::tint, zz::Color::Black(), 1e9f)
        .SetEase(zz::Ease::InOutSine);
    zz::Tweens::LocalMove(nodes[i], {5, 5, 0}, 1e9f).SetEase(zz::Ease::OutElastic, 1, 1);
  }
  for (auto _ : state) zz::Engine::Get().Frame(zz::Engine::kHeadlessFrame);
  state.SetItemsProcessed(state.iterations() * 2 * n);
  zz::Engine::Get().Reset();
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(16)->Arg(256)->Arg(2048);

// Starting a tween with a delay, an ease and a completion, then killing it by its target.
void BM_StartAndKill(benchmark::State& state) {
  zz::Engine::Get().Reset();
  Gauge g;
  int done = 0;
  zz::Tweens::Reserve(256);
  for (auto _ : state) {
    zz::Tweens::To(&g, &Gauge::fill, 0.0f, 0.5f)
        .SetEase(zz::Ease::OutBack, 1)
        .SetDelay(0.1f)
        .OnComplete([&done] { ++done; });
    benchmark::DoNotOptimize(zz::Tweens::Kill(&g));
  }
  state.SetItemsProcessed(state.iterations());
  zz::Engine::Get().Reset();
}
BENCHMARK(BM_StartAndKill);

}  // namespace

BENCHMARK_MAIN();
