/*
 * Moves a component through its lifecycle with a few flags. Activation sets awoken_ once and
 * onEnableCalled_ for as long as the component counts as enabled, deactivation clears the second,
 * and both tell the world. Each flag changes before its hook runs, because a hook can disable or
 * destroy the component again from inside.
 */
#include "engine/core/component.h"

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace zz {

Component::Component() = default;

Component::~Component() {
  MarkDestroyed();
  RoutineScheduler::StopAllOf(this);
  World::Forget(this);
}

const std::string& Component::nodeName() const {
  static const std::string none;
  return node_ ? node_->name() : none;
}

void Component::Attach(Node* node) { node_ = node; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && node_ && node_->activeInHierarchy() && alive() && onEnableCalled_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled)
    ActivateIfReady();
  else
    DeactivateIfActive();
}

void Component::ActivateIfReady() {
  if (!alive() || !node_ || !node_->activeInHierarchy()) return;
  if (!awoken_) {
    awoken_ = true;
    Awake();
    // Awake may have destroyed the component or deactivated its node; OnEnable must not follow
    // then.
    if (!alive() || !node_->activeInHierarchy()) return;
  }
  if (enabled_ && !onEnableCalled_) {
    onEnableCalled_ = true;
    World::Enable(this);
    OnEnable();
    // OnEnable may have disabled the component again, which leaves no Start to queue.
    if (!started_ && onEnableCalled_) World::QueueStart(this);
  }
}

void Component::DeactivateIfActive() {
  if (!onEnableCalled_) return;
  onEnableCalled_ = false;
  World::Disable(this);
  RoutineScheduler::StopAllOf(this);
  OnDisable();
}

void Component::DestroyNow() {
  DeactivateIfActive();
  // A component that never had its Awake gets no OnDestroy either.
  if (awoken_) OnDestroy();
  MarkDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Like an inactive object, a disabled component cannot start routines.
  if (!isActiveAndEnabled()) return {};
  return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { RoutineScheduler::Stop(handle); }

void Component::StopAllRoutines() { RoutineScheduler::StopAllOf(this); }

}  // namespace zz
