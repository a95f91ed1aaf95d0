// The heap the sound holds while the game plays, start-up cost of the synthesised sounds and
// music, and the cost of playing a clip in a frame.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "presentation/sound/music.h"
#include "presentation/sound/music_stream.h"
#include "presentation/sound/sound_bank.h"

#include <AL/alc.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double HeapMB() {
  const struct mallinfo2 m = mallinfo2();  // every arena, worker threads' too
  return static_cast<double>(m.uordblks + m.hblkhd) / 1e6;
}

// Heap bytes the sound holds, step by step as the game takes them: the OpenAL device (beside one
// opened with OpenAL Soft's defaults), the short sounds in their buffers, the menu theme
// streaming. Beside them the former way of keeping the music: both themes as whole float loops,
// once in the clip and once in OpenAL. With them the milliseconds from asking for the bank to
// the button click being ready and to every short sound being ready. Runs first: the sound bank
// is made once per process.
void BM_AudioHeap(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  zz::Engine::Get().Reset();
  for (auto _ : state) {
    double before = HeapMB();
    ALCdevice* plain = alcOpenDevice(nullptr);
    ALCcontext* context = plain ? alcCreateContext(plain, nullptr) : nullptr;
    state.counters["openal_default_MB"] = HeapMB() - before;
    if (context) alcDestroyContext(context);
    if (plain) alcCloseDevice(plain);

    before = HeapMB();
    if (zz::AudioDevice::Get().OpenDefault() != zz::AudioBackend::Device) {
      state.SkipWithError("no OpenAL device");
      return;
    }
    zz::AudioSource* music = zz::Node::Create("Music")->AddComponent<zz::AudioSource>();
    state.counters["openal_MB"] = HeapMB() - before;

    before = HeapMB();
    const auto start = std::chrono::steady_clock::now();
    const zz::SoundBank& bank = zz::SoundBank::Get();
    const auto msSinceStart = [&] {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    state.counters["bank_call_ms"] = msSinceStart();  // what the main thread pays
    while (!bank.clip(zz::GameSound::ButtonNormal)->ready()) zz::AudioDevice::Get().TakeReadyClips();
    state.counters["click_ready_ms"] = msSinceStart();  // the first sound a player hears
    bank.WaitUntilMade();
    state.counters["all_ready_ms"] = msSinceStart();
    state.counters["clips_MB"] = HeapMB() - before;

    before = HeapMB();
    music->SetClip(bank.clip(zz::GameSound::MainTheme));
    music->SetLoop(true);
    music->Play();
    while (music->time() < 1.0f) zz::Engine::Get().RunFrames(1);  // OpenAL's mixer keeps the time
    state.counters["music_MB"] = HeapMB() - before;
    const auto frames = static_cast<double>(zz::sound::kMenuTempo.frames() + zz::sound::kPlayTempo.frames());
    state.counters["whole_themes_MB"] = 2 * frames * sizeof(float) / 1e6;
    zz::Engine::Get().Reset();
    zz::AudioDevice::Get().Close();
  }
}
BENCHMARK(BM_AudioHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// A streamed theme: a first reader (it learns the loop's peak) up to its first sample, then a
// loop's worth of blocks (what the worker spends while the track plays once round).
void BM_MenuThemeStream(benchmark::State& state) {
  const bool firstReader = state.range(0) != 0;
  auto stream = zz::sound::MenuThemeStream();
  if (!firstReader) {
    auto warm = stream->Open(0);
    while (!warm->Prepare()) {
    }
  }
  std::vector<int16_t> block(zz::sound::MusicStream::kBlockFrames);
  for (auto _ : state) {
    auto reader = firstReader ? zz::sound::MenuThemeStream()->Open(0) : stream->Open(0);
    while (!reader->Prepare()) {
    }
    if (!firstReader)
      for (int64_t done = 0; done < stream->frames(); done += static_cast<int64_t>(block.size())) reader->Read(block);
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_MenuThemeStream)->ArgName("first_reader")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A one-shot started on a source of the null backend (what a frame of play pays per sound).
void BM_PlayOneShotNull(benchmark::State& state) {
  zz::Engine::Get().Reset();
  zz::AudioDevice::Get().Close();
  zz::SoundBank::Get().WaitUntilMade();
  const zz::AudioClip* coin = zz::SoundBank::Get().clip(zz::GameSound::Coin);
  zz::AudioSource* source = zz::Node::Create("Speaker")->AddComponent<zz::AudioSource>();
  for (auto _ : state) source->PlayOneShot(coin, 0.8f);
  zz::Engine::Get().Reset();
}
BENCHMARK(BM_PlayOneShotNull);

}  // namespace

BENCHMARK_MAIN();
