// GamepadRumble: the desktop's vibration, played as rumble on every connected game controller
// that can rumble. A duration rumbles at once; a pattern of alternating waits and rumbles
// (milliseconds, starting with a wait) plays over the next frames on real time, so a paused or
// slowed game does not stretch it. A new request replaces whatever still plays.
//
//   GamepadRumble rumble;                          // a frame system from here on
//   rumble.Rumble(25);                             // 25 ms on each controller
//   const std::int64_t success[] = {0, 50, 200, 200};
//   rumble.PlayPattern(success);                   // now 50 ms, then 200 ms after a 200 ms pause
//
// With no controller connected nothing happens. Construct it outside a frame. Nothing here
// allocates after construction, so it is safe in a frame of play. Main thread only.
#pragma once

#include "engine/core/engine.h"

#include <array>
#include <cstdint>
#include <span>

namespace zz {

// Where the rumble goes (SDL's game controllers unless a test puts another in).
class RumbleOutput {
 public:
  virtual ~RumbleOutput() = default;
  // Rumbles every controller that can for `milliseconds` (0: stops them); the motor strengths
  // are 0 ... 0xFFFF. Returns how many controllers took it.
  virtual int Rumble(std::uint16_t lowFrequency, std::uint16_t highFrequency, std::uint32_t milliseconds) = 0;
};

class GamepadRumble : public FrameSystem {
 public:
  // In the input phase, after the input system has opened newly connected controllers.
  static constexpr int kOrder = -60;
  static constexpr int kMaxPatternSteps = 16;
  // A short, crisp feel: mostly the small high-frequency motor.
  static constexpr std::uint16_t kLowMotor = 0x5000;
  static constexpr std::uint16_t kHighMotor = 0xC000;
  // Longest single rumble, milliseconds.
  static constexpr std::int64_t kMaxMilliseconds = 10000;

  // `output` is not owned; null: SDL's game controllers.
  explicit GamepadRumble(RumbleOutput* output = nullptr);
  ~GamepadRumble() override;
  GamepadRumble(const GamepadRumble&) = delete;
  GamepadRumble& operator=(const GamepadRumble&) = delete;

  // Milliseconds, clamped to 0 ... kMaxMilliseconds.
  void Rumble(std::int64_t milliseconds);
  // Steps past kMaxPatternSteps are dropped; negative steps count as 0.
  void PlayPattern(std::span<const std::int64_t> milliseconds);
  void Stop();
  // A pattern has steps left to play.
  bool playing() const { return step_ < count_; }

  void PollInput() override;
  void OnReset() override { Stop(); }

 private:
  void Advance(double elapsedMs);

  RumbleOutput* output_;
  std::array<std::int64_t, kMaxPatternSteps> pattern_{};
  int count_ = 0;
  int step_ = 0;
  double stepLeftMs_ = 0;
};

}  // namespace zz
