// Start-up cost of the synthesised sounds and music, and the cost of playing a clip in a frame.
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "presentation/sound/music.h"
#include "presentation/sound/sound_bank.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SynthesiseEverything(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(zz::SoundBank::Synthesise(threads));
}
BENCHMARK(BM_SynthesiseEverything)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuTheme(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zz::sound::MenuTheme());
}
BENCHMARK(BM_MenuTheme)->Unit(benchmark::kMillisecond);

void BM_PlayTheme(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zz::sound::PlayTheme());
}
BENCHMARK(BM_PlayTheme)->Unit(benchmark::kMillisecond);

// A one-shot started on a source of the null backend (what a frame of play pays per sound).
void BM_PlayOneShotNull(benchmark::State& state) {
  zz::Engine::Get().Reset();
  zz::AudioDevice::Get().Close();
  const zz::AudioClip* coin = zz::SoundBank::Get().clip(zz::GameSound::Coin);
  zz::AudioSource* source = zz::Node::Create("Speaker")->AddComponent<zz::AudioSource>();
  for (auto _ : state) source->PlayOneShot(coin, 0.8f);
  zz::Engine::Get().Reset();
}
BENCHMARK(BM_PlayOneShotNull);

}  // namespace

BENCHMARK_MAIN();
