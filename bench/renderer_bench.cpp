// CPU time of drawing a frame with SDL's software renderer at 540 x 960 (the screenshot and
// golden-image path, where every pixel is the CPU's work): the test pattern alone, the test
// pattern with a level's worth of extra walls, platforms, coins and two full particle effects,
// and that busy scene into a tiny output, which leaves only the renderer's own work; and the
// real game scene mid-climb at level 15 (cannons, a laser, coins, the HUD), as the player's
// window would draw it.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/draw_test_pattern.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_software.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/preference_store.h"
#include "game/bot/tap_input.h"
#include "game/game_controller.h"
#include "game/game_settings.h"
#include "persistence/data_manager.h"
#include "persistence/random_helper.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/art/game_art.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/ball_settings.h"
#include "presentation/sound/sound_bank.h"
#include "screens/game_scene.h"
#include "screens/scene_flow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "goal_table.h"

#include <benchmark/benchmark.h>

namespace zz {
namespace {

using bench::Fmt;

constexpr int kWidth = 540, kHeight = 960;

// What a column of the game adds on top of the pattern: walls on both sides of every floor,
// a platform and a coin on each, two emitters at their fullest.
void AddCrowd(Scene&) {
  const ImageLibrary& art = TestPatternArt();
  Node* root = Node::Create("Crowd");
  for (int floor = 0; floor < 8; ++floor) {
    const float y = -7 + 2 * static_cast<float>(floor);
    for (int side = -1; side <= 1; side += 2) {
      Node* wall = Node::Create("Wall", root);
      wall->SetPosition({4.25f * static_cast<float>(side), y, 0});
      SpriteRenderer* sr = wall->AddComponent<SpriteRenderer>();
      sr->SetSprite(art.FindSprite(floor % 2 ? "tp_spike" : "tp_panel"));
      sr->drawMode = SpriteDrawMode::Sliced;
      sr->size = {0.5f, 2};
      sr->sortingOrder = 10;
    }
    Node* platform = Node::Create("Platform", root);
    platform->SetPosition({static_cast<float>(floor % 3) - 1, y + 0.5f, 0});
    platform->SetLocalEulerAngles({0, 0, 10.0f * static_cast<float>(floor)});
    SpriteRenderer* p = platform->AddComponent<SpriteRenderer>();
    p->SetSprite(art.FindSprite("tp_panel"));
    p->drawMode = SpriteDrawMode::Sliced;
    p->size = {2.5f, 0.4f};
    p->sortingOrder = 12;
    Node* coin = Node::Create("Coin", root);
    coin->SetPosition({1.5f - static_cast<float>(floor % 4), y + 1.2f, 0});
    SpriteRenderer* c = coin->AddComponent<SpriteRenderer>();
    c->SetSprite(art.FindSprite("tp_ball"));
    c->color = {1, 0.85f, 0.2f, 1};
    coin->SetLocalScale({0.6f, 0.6f, 1});
  }
  for (int i = 0; i < 2; ++i) {
    Node* n = Node::Create("Dust", root);
    n->SetPosition({i ? 1.5f : -1.5f, -2, 0});
    ParticleEmitter* pe = n->AddComponent<ParticleEmitter>();
    pe->randomSeed = 3 + static_cast<uint32_t>(i);
    pe->settings.maxParticles = ParticleEmitter::kCapacity;
    pe->settings.rate = 0;
    pe->settings.lifetime = 100;
    pe->settings.speed = 1.5f;
    pe->settings.size = 0.2f;
    pe->Emit(ParticleEmitter::kCapacity);
  }
}

void BuildBusy(Scene& scene) {
  BuildTestPattern(scene);
  AddCrowd(scene);
}

// `outputDivisor` shrinks the output (the canvas stays 540 x 960), leaving SDL's pixel work
// out to show what collecting, sorting and building the geometry costs.
void DrawFrames(benchmark::State& state, SceneBuilder builder, int outputDivisor = 1) {
  Engine& engine = Engine::Get();
  engine.Reset();
  Screen::SetSize(kWidth, kHeight);
  SoftwareRenderTarget target(kWidth / outputDivisor, kHeight / outputDivisor);
  {
    Renderer renderer(target.renderer(), kWidth, kHeight, false);
    renderer.SetLibrary(&TestPatternArt());
    SceneManager::Register("bench", std::move(builder));
    SceneManager::LoadScene("bench");
    engine.RunFrames(20);
    renderer.Draw(0.5f);  // pictures uploaded, texts rendered
    for (auto _ : state) renderer.Draw(0.5f);
    const RenderStats& s = renderer.stats();
    state.counters["items"] = s.worldItems + s.uiItems;
    state.counters["triangles"] = s.draw.triangles;
    state.counters["calls"] = s.draw.drawCalls;
  }
  engine.Reset();
  Screen::Reset();
}

// The built-in player's level-15 win, as the golden shots replay it.
std::vector<int> ClimbTaps() {
  std::vector<int> taps;
  std::ifstream in(ZZ_GOLDEN_DIR "/game_level15.taps");
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') taps.push_back(std::stoi(line));
  return taps;
}
// Frame 380 of the climb passes two cannons and a laser's guns.
constexpr int kClimbFrames = 380;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long ThreadMinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// The level-15 scene set up for drawing, with the replay of its taps frame by frame.
class PlayedLevel {
 public:
  PlayedLevel() {
    Engine& engine = Engine::Get();
    engine.Reset();
    Screen::SetSize(kWidth, kHeight);
    RandomHelper::SeedSystem(1);
    std::optional<LevelsError> levelsError;
    settings_ = GameSettings::Shipped(levelsError);
    PreferenceStore::Close();  // progress in memory
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    DataManager::Init()->curLevel = 14;
    AudioManagerTemplate(SoundBank::Silent());
    ImageLibrary& library = ImageLibrary::Main();
    if (library.size() == 0) art::DrawGameArt(library, BallSettings::BuiltInTable());
    balls_ = BallSettings::BuiltIn(library);
    GameSceneContent content;
    content.gameSettings = &settings_;
    content.balls = &balls_;
    renderer_.emplace(target_.renderer(), kWidth, kHeight, false);
    renderer_->SetLibrary(&library);
    RegisterScenes(content, SceneSet::Headless);
    SceneManager::LoadScene(std::string(kGameSceneName));
    engine.RunFrames(1);
  }
  ~PlayedLevel() {
    renderer_.reset();
    Engine::Get().Reset();
    Screen::Reset();
  }
  // One frame of play with the recorded tap when it falls on it; false once the attempt is over.
  bool Step() {
    ++frame_;
    const bool tap = next_ < taps_.size() && taps_[next_] == frame_;
    if (tap) ++next_;
    if (!tapper_.held()) tapper_.SetPoint(TapInput::DefaultPoint(LastGameScene().gc));
    tapper_.BeforeFrame(tap);
    Engine::Get().RunFrames(1);
    const GameController* gc = GameController::instance.get();
    return gc && !gc->leftToStart() && frame_ < kMaxFrames;
  }
  Renderer& renderer() { return *renderer_; }
  int frame() const { return frame_; }

 private:
  static constexpr int kMaxFrames = 3000;
  GameSettings settings_;
  BallSettings balls_;
  SoftwareRenderTarget target_{kWidth, kHeight};
  std::optional<Renderer> renderer_;
  TapInput tapper_;
  std::vector<int> taps_ = ClimbTaps();
  size_t next_ = 0;
  int frame_ = 0;
};

void BM_DrawGameScene(benchmark::State& state) {
  PlayedLevel level;
  while (level.frame() < kClimbFrames) level.Step();
  Renderer& renderer = level.renderer();
  renderer.Draw(0.5f);  // pictures uploaded, texts rendered
  for (auto _ : state) renderer.Draw(0.5f);
  const RenderStats& s = renderer.stats();
  state.counters["items"] = s.worldItems + s.uiItems;
  state.counters["triangles"] = s.draw.triangles;
  state.counters["calls"] = s.draw.drawCalls;
}

// Every frame of the recorded level-15 win drawn as it is played, the attempt played kAttempts
// times: the CPU time of each drawn frame (this thread's, so other programs on a loaded machine
// count less), p50 and p99. The first frame of an attempt uploads the pictures and renders the
// texts: it is left out of the percentiles, and the first attempt's is reported on its own (the
// later attempts' new renderers also have the pictures drawn anew). The goal is p99 <= 2 ms.
void BM_DrawPlayedAttempt(benchmark::State& state) {
  constexpr int kAttempts = 3;
  // The level-start camera zoom: every picture changes pixel size in these frames of an attempt.
  constexpr int kZoomFirst = 2, kZoomLast = 30;
  std::vector<double> ms, first, zoom;
  struct Slow {
    double ms;
    int attempt, frame, made, composes;
    int64_t pixels;
    long faults;  // minor page faults in the frame: fresh memory touched for the first time
  };
  std::vector<Slow> slowest;
  // ZZ_BENCH_FRAMES=path: every drawn frame's CPU time, a line "attempt frame ms" each.
  std::FILE* frames = std::getenv("ZZ_BENCH_FRAMES") ? std::fopen(std::getenv("ZZ_BENCH_FRAMES"), "w") : nullptr;
  for (auto _ : state) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      state.PauseTiming();
      PlayedLevel level;
      state.ResumeTiming();
      bool warm = false;
      for (int frame = 0; level.Step(); ++frame) {
        const CopyStats copies0 = level.renderer().copies().stats();
        const int comp0 = level.renderer().backdrops().composes();
        const long faults0 = ThreadMinorFaults();
        const double start = ThreadCpuSeconds();
        level.renderer().Draw(0.5f);
        const double took = (ThreadCpuSeconds() - start) * 1e3;
        const long faults = ThreadMinorFaults() - faults0;
        (warm ? ms : first).push_back(took);
        if (frames) std::fprintf(frames, "%d %d %.4f\n", attempt, frame, took);
        if (frame >= kZoomFirst && frame <= kZoomLast) zoom.push_back(took);
        if (warm) {
          const CopyStats& copies = level.renderer().copies().stats();
          slowest.push_back({took, attempt, frame, copies.made - copies0.made,
                             level.renderer().backdrops().composes() - comp0, copies.pixels - copies0.pixels, faults});
        }
        warm = true;
      }
    }
  }
  if (frames) std::fclose(frames);
  // ZZ_BENCH_SLOWEST=1: the slowest frames, with the copies made and backgrounds composed in them.
  if (std::getenv("ZZ_BENCH_SLOWEST")) {
    std::sort(slowest.begin(), slowest.end(), [](const Slow& a, const Slow& b) { return a.ms > b.ms; });
    for (size_t i = 0; i < slowest.size() && i < 20; ++i)
      std::fprintf(stderr, "slow: attempt %d frame %d %.2f ms, %d copies made (%lld pixels), %d backgrounds composed, %ld page faults\n",
                   slowest[i].attempt, slowest[i].frame, slowest[i].ms, slowest[i].made,
                   static_cast<long long>(slowest[i].pixels), slowest[i].composes, slowest[i].faults);
  }
  const double firstFrame = first.empty() ? 0.0 : first.front();
  std::sort(ms.begin(), ms.end());
  std::sort(zoom.begin(), zoom.end());
  auto at = [](const std::vector<double>& v, double q) {
    return v.empty() ? 0.0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
  };
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["cpu_ms_p50"] = at(ms, 0.5);
  state.counters["cpu_ms_p99"] = at(ms, 0.99);
  state.counters["cpu_ms_max"] = ms.empty() ? 0.0 : ms.back();
  state.counters["first_frame_ms"] = firstFrame;
  state.counters["zoom_ms_p50"] = at(zoom, 0.5);
  state.counters["zoom_ms_max"] = zoom.empty() ? 0.0 : zoom.back();
  zz::bench::GoalTable::Row("software renderer, CPU per drawn frame of play at 540 x 960",
                            Fmt("p50 %.2f ms, p99 %.2f ms", at(ms, 0.5), at(ms, 0.99)),
                            Fmt("%zu frames of %d attempts; first frame %.1f ms", ms.size(), kAttempts, firstFrame),
                            "p99 <= 2 ms", at(ms, 0.99) <= 2);
}

void BM_DrawTestPattern(benchmark::State& state) { DrawFrames(state, BuildTestPattern); }
void BM_DrawBusyScene(benchmark::State& state) { DrawFrames(state, BuildBusy); }
void BM_DrawBusySceneWithoutPixels(benchmark::State& state) { DrawFrames(state, BuildBusy, 20); }

BENCHMARK(BM_DrawTestPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBusyScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBusySceneWithoutPixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawGameScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlayedAttempt)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
