// RumbleVibrator: HapticFeedback's vibrator on the desktop: every vibration is played as rumble
// on the connected game controllers (GamepadRumble). Haptics count as supported, as the game's
// controls work with a controller; without one connected a vibration simply does nothing.
//
//   GamepadRumble rumble;
//   RumbleVibrator vibrator(rumble);
//   HapticFeedback::SetVibrator(&vibrator);   // LocalServices does this
#pragma once

#include "engine/platform/rumble.h"
#include "services/haptic_feedback.h"

namespace zz {

class RumbleVibrator : public Vibrator {
 public:
  explicit RumbleVibrator(GamepadRumble& rumble) : rumble_(rumble) {}
  bool HasVibrator() const override { return true; }
  void Vibrate(std::int64_t milliseconds) override { rumble_.Rumble(milliseconds); }
  void VibratePattern(std::span<const std::int64_t> patternMilliseconds) override {
    rumble_.PlayPattern(patternMilliseconds);
  }

 private:
  GamepadRumble& rumble_;
};

}  // namespace zz
