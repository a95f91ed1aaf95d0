// An engine reset is a new start of the game (tests run many in one process): the singleton
// bases forget their instance and their quitting flag then. InstallSingletonReset<Base>() hooks
// Base::ResetStatics() to the engine's reset, once per Base.
#pragma once

#include "engine/core/engine.h"

namespace zz {

template <class Base>
void InstallSingletonReset() {
  struct ResetOnEngineReset : FrameSystem {
    void OnReset() override { Base::ResetStatics(); }
  };
  static ResetOnEngineReset* reset = [] {
    auto* r = new ResetOnEngineReset();
    Engine::Get().AddSystem(r, 1000);
    return r;
  }();
  (void)reset;
}

}  // namespace zz
