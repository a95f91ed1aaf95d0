#include "engine/core/engine.h"

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <algorithm>

namespace zz {

namespace {

constexpr size_t kReservedSystems = 32;

}  // namespace

Engine& Engine::Make() {
  instance_ = new Engine();
  return *instance_;
}

Engine::Engine() {
  systems_.reserve(kReservedSystems);
  for (auto& phase : phases_) phase.reserve(kReservedSystems);
}

void Engine::AddSystem(FrameSystem* system, int order) {
  std::erase_if(systems_, [system](const Entry& e) { return e.system == system; });
  systems_.push_back({system, order});
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  RebuildPhases();
}

void Engine::RemoveSystem(FrameSystem* system) {
  // Only pointers are compared: the others are not looked at, and may already be gone (a
  // system freed before it is taken out).
  std::erase_if(systems_, [system](const Entry& e) { return e.system == system; });
  for (auto& phase : phases_) std::erase(phase, system);
}

void Engine::RebuildPhases() {
  for (int p = 0; p < FrameSystem::kPhaseCount; ++p) {
    phases_[p].clear();
    for (const Entry& e : systems_)
      if (!e.system->lacks(p)) phases_[p].push_back(e.system);
  }
}

template <class Call>
void Engine::RunPhase(int phase, Call call) {
  std::vector<FrameSystem*>& list = phases_[phase];
  for (size_t i = 0; i < list.size();) {
    FrameSystem* system = list[i];
    call(system);
    if (i < list.size() && list[i] == system) {
      if (system->lacks(phase))
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
      continue;
    }
    // It added or removed systems as it ran: go on after it, or, if it took itself out (and
    // perhaps freed itself), with the one now in its place.
    if (auto at = std::find(list.begin(), list.end(), system); at != list.end())
      i = static_cast<size_t>(at - list.begin()) + 1;
  }
}

void Engine::Frame(double realDeltaSeconds) {
  Time::BeginFrame(realDeltaSeconds);

  RunPhase(FrameSystem::kPollInput, [](FrameSystem* s) { s->PollInput(); });

  accumulator_ += Time::deltaTime();
  int steps = 0;
  const double fixed = Time::fixedDeltaTime();
  // A hair of slack so that 50 steps a second from 1/60 s frames do not drift by rounding.
  while (accumulator_ + 1e-9 >= fixed && steps < kMaxFixedStepsPerFrame) {
    RunPhase(FrameSystem::kFixedStep, [fixed](FrameSystem* s) { s->FixedStep(static_cast<float>(fixed)); });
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
  RunPhase(FrameSystem::kAfterRoutines, [](FrameSystem* s) { s->AfterRoutines(); });

  World::RunLateUpdates();

  if (renderEnabled) RunPhase(FrameSystem::kRender, [this](FrameSystem* s) { s->Render(alpha_); });

  World::FlushDestroyed();
  SceneManager::ProcessPendingLoad();
  RunPhase(FrameSystem::kEndOfFrame, [](FrameSystem* s) { s->EndOfFrame(); });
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
