// Start-up cost of the art: every picture of the game drawn into a fresh image library, at the
// pixel scales of a 1x and a 2x screen, on the default thread count and on fewer threads; and
// the pieces: one ball, the lava, and the pixel conversion from cairo's format.
#include "engine/render/image_library.h"
#include "presentation/art/ball_art.h"
#include "presentation/art/game_art.h"
#include "presentation/art/level_art.h"
#include "presentation/ball_settings.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// range(0): pixel scale x 10; range(1): threads (0: the default).
void BM_DrawGameArt(benchmark::State& state) {
  const float scale = static_cast<float>(state.range(0)) / 10;
  const int threads = static_cast<int>(state.range(1));
  const auto& balls = zz::BallSettings::BuiltInTable();
  int pictures = 0;
  for (auto _ : state) {
    zz::ImageLibrary library(scale);
    pictures = zz::art::DrawGameArt(library, balls, threads);
    benchmark::DoNotOptimize(library.pixelBytes());
  }
  state.counters["pictures"] = pictures;
}
BENCHMARK(BM_DrawGameArt)
    ->ArgNames({"scale10", "threads"})
    ->Args({10, 0})
    ->Args({20, 0})
    ->Args({10, 1})
    ->Args({10, 4})
    ->Args({20, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Redrawing into a library that already holds the pictures (a move to a screen of another scale).
void BM_RedrawGameArt(benchmark::State& state) {
  zz::ImageLibrary library(1.0f);
  const auto& balls = zz::BallSettings::BuiltInTable();
  zz::art::DrawGameArt(library, balls);
  for (auto _ : state) benchmark::DoNotOptimize(zz::art::DrawGameArt(library, balls));
}
BENCHMARK(BM_RedrawGameArt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawBall(benchmark::State& state) {
  const auto& row = zz::BallSettings::BuiltInTable()[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(zz::art::DrawBall(row, 1.0f).rgba.data());
  state.SetLabel(row.pattern);
}
// The plainest and the busiest designs (solid, earth, galaxy, soccer).
BENCHMARK(BM_DrawBall)->Arg(0)->Arg(24)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_DrawLava(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zz::art::DrawLava(1.0f).rgba.data());
}
BENCHMARK(BM_DrawLava)->Unit(benchmark::kMillisecond);

void BM_ConvertPremultiplied(benchmark::State& state) {
  const int w = 1024, h = 256;
  std::vector<uint8_t> argb(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < argb.size(); i += 4) {
    const uint8_t a = static_cast<uint8_t>(i % 7 == 0 ? 0 : (i / 4) % 256);
    argb[i] = argb[i + 1] = argb[i + 2] = a / 2;
    argb[i + 3] = a;
  }
  std::vector<uint8_t> out(argb.size());
  for (auto _ : state) {
    zz::ImageLibrary::ConvertPremultipliedArgb32(argb.data(), w, h, w * 4, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
}
BENCHMARK(BM_ConvertPremultiplied)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
