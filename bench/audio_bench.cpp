// Start-up cost of the synthesised sounds and music, and the cost of playing a clip in a frame.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "presentation/sound/music.h"
#include "presentation/sound/sound_bank.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void BM_SynthesiseEverything(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(zz::SoundBank::Synthesise(threads));
}
BENCHMARK(BM_SynthesiseEverything)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// What start-up pays: the synthesis on the bank's threads and the 19 clips made from it (with
// an OpenAL device open, each clip's buffer is filled too).
void BM_StartUpSoundBank(benchmark::State& state) {
  const bool device = state.range(0) != 0;
  setenv("ALSOFT_DRIVERS", "null", 1);
  if (device) zz::AudioDevice::Get().OpenLoopback(44100);
  for (auto _ : state) {
    auto pcm = zz::SoundBank::Synthesise(4);
    std::vector<std::unique_ptr<zz::AudioClip>> clips;
    for (auto& p : pcm) clips.push_back(std::make_unique<zz::AudioClip>("clip", 1, 44100, std::move(p)));
    benchmark::DoNotOptimize(clips.data());
  }
  zz::AudioDevice::Get().Close();
}
BENCHMARK(BM_StartUpSoundBank)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
