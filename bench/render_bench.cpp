// Costs of a frame's input and drawing data: routing a press through a menu-sized canvas,
// simulating a full particle emitter, sampling a trail.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/input/input_system.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/ui_system.h"

#include <benchmark/benchmark.h>

namespace zz {
namespace {

// A canvas of `panels` panels, each with a picture, a button and a label-sized picture.
void BuildMenu(int panels) {
  Node* root = Node::Create("Canvas");
  root->AddComponent<Canvas>();
  for (int i = 0; i < panels; ++i) {
    RectTransform* panel = RectTransform::Create("Panel", root);
    panel->SetSizeDelta({300, 120});
    // Three panels to a row, 320 apart and 140 up per row, so 300 by 120 panels keep gaps of 20.
    // Panel 4 is column 1, row 1: x = 320 - 320 = 0, y = 140 - 800 = -660.
    panel->SetAnchoredPosition({static_cast<float>(i % 3) * 320 - 320, static_cast<float>(i / 3) * 140 - 800});
    panel->node()->AddComponent<Image>();
    panel->node()->AddComponent<Button>();
    RectTransform* label = RectTransform::Create("Label", panel->node());
    label->SetSizeDelta({200, 40});
    label->node()->AddComponent<Image>();
  }
}

void BM_UiTapThroughMenu(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count, so each
  // call resets the engine before building its own menu.
  Engine::Get().Reset();
  BuildMenu(static_cast<int>(state.range(0)));
  InputSystem& input = InputSystem::Get();
  UISystem& ui = UISystem::Get();
  for (auto _ : state) {
    input.InjectPointerDown(540, 160);
    input.PollInput();
    ui.PollInput();
    input.InjectPointerUp(540, 160);
    input.PollInput();
    ui.PollInput();
    // A third phase with nothing injected follows the release, so its cost is part of each
    // measured tap.
    input.PollInput();
    ui.PollInput();
  }
  state.SetLabel("press + release, 3 input phases");
  Engine::Get().Reset();
}
// 12 panels make 4 rows and 60 make 20, with two images per panel.
BENCHMARK(BM_UiTapThroughMenu)->Arg(12)->Arg(60);

void BM_ParticlesFullEmitter(benchmark::State& state) {
  Engine::Get().Reset();
  ParticleEmitter* e = Node::Create("Sparks")->AddComponent<ParticleEmitter>();
  e->settings.maxParticles = ParticleEmitter::kCapacity;
  e->settings.rate = 1000;
  e->settings.lifetime = 100;
  e->settings.gravity = 9.8f;
  e->Play();
  // One simulated second at a rate of 1000 asks for far more than the 128 in the label, so the
  // emitter is filled before timing starts.
  e->Simulate(1);
  for (auto _ : state) {
    e->Simulate(1.0f / 60);
    benchmark::DoNotOptimize(e->particle(0));
  }
  state.SetLabel("128 particles, one frame");
  Engine::Get().Reset();
}
BENCHMARK(BM_ParticlesFullEmitter);

void BM_TrailSample(benchmark::State& state) {
  Engine::Get().Reset();
  Node* n = Node::Create("Ball");
  TrailRenderer* tr = n->AddComponent<TrailRenderer>();
  tr->time = 1000;
  float x = 0;
  // No engine frame runs in this loop: only the move and the sample are timed, and each sample
  // gets a new position.
  for (auto _ : state) {
    x += 1;
    n->SetPosition({x, 0, 0});
    tr->Sample();
  }
  Engine::Get().Reset();
}
BENCHMARK(BM_TrailSample);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
