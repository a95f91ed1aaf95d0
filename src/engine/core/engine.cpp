#include "engine/core/engine.h"

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <algorithm>

namespace zz {

Engine& Engine::Get() {
  static Engine* engine = new Engine();
  return *engine;
}

void Engine::AddSystem(FrameSystem* system, int order) {
  RemoveSystem(system);
  systems_.push_back({system, order});
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

void Engine::RemoveSystem(FrameSystem* system) {
  std::erase_if(systems_, [system](const Entry& e) { return e.system == system; });
}

void Engine::Frame(double realDeltaSeconds) {
  Time::BeginFrame(realDeltaSeconds);

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PollInput();

  accumulator_ += Time::deltaTime();
  int steps = 0;
  const double fixed = Time::fixedDeltaTime();
  // A hair of slack so that 50 steps a second from 1/60 s frames do not drift by rounding.
  while (accumulator_ + 1e-9 >= fixed && steps < kMaxFixedStepsPerFrame) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FixedStep(static_cast<float>(fixed));
    accumulator_ -= fixed;
    ++steps;
  }
  if (steps == kMaxFixedStepsPerFrame && accumulator_ > fixed) accumulator_ = 0;  // too far behind: drop it
  if (accumulator_ < 0) accumulator_ = 0;
  lastFixedSteps_ = steps;
  alpha_ = static_cast<float>(std::clamp(accumulator_ / fixed, 0.0, 1.0));

  World::RunStarts();
  World::RunUpdates();

  RoutineScheduler::ResumeDue();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->AfterRoutines();

  World::RunLateUpdates();

  if (renderEnabled)
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Render(alpha_);

  World::FlushDestroyed();
  SceneManager::ProcessPendingLoad();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EndOfFrame();
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Frame(kHeadlessFrame);
}

void Engine::SetApplicationFocus(bool hasFocus) {
  if (hasFocus_ == hasFocus) return;
  hasFocus_ = hasFocus;
  World::BroadcastFocus(hasFocus);
}

void Engine::SetApplicationPause(bool paused) { World::BroadcastPause(paused); }

void Engine::Reset() {
  SceneManager::Reset(true);
  World::Reset();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnReset();
  Time::Reset();
  accumulator_ = 0;
  alpha_ = 0;
  lastFixedSteps_ = 0;
  hasFocus_ = true;
  quitRequested_ = false;
  drawsNothing = false;
}

}  // namespace zz
