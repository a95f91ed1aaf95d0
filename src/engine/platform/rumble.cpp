#include "engine/platform/rumble.h"

#include "engine/core/time.h"

#include <SDL.h>

#include <algorithm>

namespace zz {
namespace {

class SdlControllers : public RumbleOutput {
 public:
  int Rumble(std::uint16_t low, std::uint16_t high, std::uint32_t ms) override {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return 0;
    int reached = 0;
    const int joysticks = SDL_NumJoysticks();
    for (int i = 0; i < joysticks; ++i) {
      if (!SDL_IsGameController(i)) continue;
      // Only controllers the input system has opened; opening one here would steal nothing but
      // would leave it open for good.
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
      if (!pad || !SDL_GameControllerHasRumble(pad)) continue;
      if (SDL_GameControllerRumble(pad, low, high, ms) == 0) ++reached;
    }
    return reached;
  }
};

RumbleOutput& DefaultOutput() {
  static SdlControllers sdl;
  return sdl;
}

}  // namespace

GamepadRumble::GamepadRumble(RumbleOutput* output) : output_(output ? output : &DefaultOutput()) {
  Engine::Get().AddSystem(this, kOrder);
}

GamepadRumble::~GamepadRumble() { Engine::Get().RemoveSystem(this); }

void GamepadRumble::Rumble(std::int64_t milliseconds) {
  count_ = step_ = 0;
  const auto ms = static_cast<std::uint32_t>(std::clamp<std::int64_t>(milliseconds, 0, kMaxMilliseconds));
  output_->Rumble(kLowMotor, kHighMotor, ms);
}

void GamepadRumble::PlayPattern(std::span<const std::int64_t> milliseconds) {
  count_ = static_cast<int>(std::min<size_t>(milliseconds.size(), kMaxPatternSteps));
  for (int i = 0; i < count_; ++i) pattern_[i] = std::clamp<std::int64_t>(milliseconds[i], 0, kMaxMilliseconds);
  step_ = 0;
  // A pattern stops what rumbles now, as a phone's vibrator does.
  output_->Rumble(0, 0, 0);
  if (count_ == 0) return;
  stepLeftMs_ = static_cast<double>(pattern_[0]);
  Advance(0);
}

void GamepadRumble::Stop() {
  const bool wasPlaying = playing();
  count_ = step_ = 0;
  if (wasPlaying) output_->Rumble(0, 0, 0);
}

void GamepadRumble::PollInput() {
  if (playing()) Advance(static_cast<double>(Time::unscaledDeltaTime()) * 1000.0);
}

// Even steps wait, odd steps rumble; a rumble starts as its step begins and the controller
// times it.
void GamepadRumble::Advance(double elapsedMs) {
  stepLeftMs_ -= elapsedMs;
  while (step_ < count_ && stepLeftMs_ <= 0) {
    ++step_;
    if (step_ >= count_) break;
    stepLeftMs_ += static_cast<double>(pattern_[step_]);
    if (step_ % 2 == 1 && pattern_[step_] > 0)
      output_->Rumble(kLowMotor, kHighMotor, static_cast<std::uint32_t>(pattern_[step_]));
  }
}

}  // namespace zz
