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
#include "game/game_settings.h"
#include "persistence/data_manager.h"
#include "persistence/random_helper.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/art/game_art.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/ball_settings.h"
#include "screens/game_scene.h"
#include "screens/scene_flow.h"

#include <optional>

#include <benchmark/benchmark.h>

namespace zz {
namespace {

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

// The built-in player's first taps of its level-15 win (tests/golden/game_level15.taps); frame
// 340 is among the cannons with the laser above.
constexpr int kClimbTaps[] = {1, 4, 7, 10, 24, 36, 44, 60, 89, 98, 118, 136, 162, 179, 211, 218, 240, 262, 277, 294, 311, 319, 328, 333};
constexpr int kClimbFrames = 340;

void BM_DrawGameScene(benchmark::State& state) {
  Engine& engine = Engine::Get();
  engine.Reset();
  Screen::SetSize(kWidth, kHeight);
  RandomHelper::SeedSystem(1);
  std::optional<LevelsError> levelsError;
  GameSettings settings = GameSettings::Shipped(levelsError);
  PreferenceStore::Close();  // progress in memory
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  DataManager::Init()->curLevel = 14;
  AudioManagerTemplate();
  ImageLibrary& library = ImageLibrary::Main();
  if (library.size() == 0) art::DrawGameArt(library, BallSettings::BuiltInTable());
  BallSettings balls = BallSettings::BuiltIn(library);
  GameSceneContent content;
  content.gameSettings = &settings;
  content.balls = &balls;

  SoftwareRenderTarget target(kWidth, kHeight);
  {
    Renderer renderer(target.renderer(), kWidth, kHeight, false);
    renderer.SetLibrary(&library);
    RegisterScenes(content, SceneSet::Headless);
    SceneManager::LoadScene(std::string(kGameSceneName));
    engine.RunFrames(1);
    TapInput tapper;
    size_t next = 0;
    for (int frame = 1; frame <= kClimbFrames; ++frame) {
      const bool tap = next < std::size(kClimbTaps) && kClimbTaps[next] == frame;
      if (tap) ++next;
      if (!tapper.held()) tapper.SetPoint(TapInput::DefaultPoint(LastGameScene().gc));
      tapper.BeforeFrame(tap);
      engine.RunFrames(1);
    }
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

void BM_DrawTestPattern(benchmark::State& state) { DrawFrames(state, BuildTestPattern); }
void BM_DrawBusyScene(benchmark::State& state) { DrawFrames(state, BuildBusy); }
void BM_DrawBusySceneWithoutPixels(benchmark::State& state) { DrawFrames(state, BuildBusy, 20); }

BENCHMARK(BM_DrawTestPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBusyScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBusySceneWithoutPixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawGameScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
