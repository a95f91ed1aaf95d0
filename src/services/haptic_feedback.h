// HapticFeedback: short vibrations for game events, honouring the player's vibration switch.
//
//   HapticFeedback::SetVibrator(&rumble);                       // at start-up
//   HapticFeedback::Impact(HapticFeedback::ImpactStyle::Light);  // 15 ms, unless vibroMute
//   HapticFeedback::Notification(HapticFeedback::NotificationType::Success);
//   bool canVibrate = HapticFeedback::IsSupport();
//
// Impact and Notification do nothing when DataManager's vibroMute is set. Without a vibrator
// the device has no haptics: IsSupport() is false, nothing vibrates and the switch is not read.
// Nothing here allocates, so it is safe in a frame of play. Main thread only.
#pragma once

#include <cstdint>
#include <span>

namespace zz {

// The device's vibration service.
class Vibrator {
 public:
  virtual ~Vibrator() = default;
  virtual bool HasVibrator() const = 0;
  virtual void Vibrate(std::int64_t milliseconds) = 0;
  // Alternating wait and vibrate durations in milliseconds, starting with a wait; played once.
  virtual void VibratePattern(std::span<const std::int64_t> patternMilliseconds) = 0;
};

class HapticFeedback {
 public:
  enum class ImpactStyle { Light, Medium, Heavy };
  enum class NotificationType { Success, Warning, Error };

  static constexpr std::int64_t kImpactMilliseconds[3] = {15, 25, 35};
  static constexpr std::int64_t kSuccessPattern[4] = {0, 50, 200, 200};
  static constexpr std::int64_t kWarningPattern[4] = {0, 200, 200, 50};

  // Not owned; null: no vibration on this device.
  static void SetVibrator(Vibrator* vibrator);
  static Vibrator* vibrator();

  static void Impact(ImpactStyle style);
  static void Notification(NotificationType type);
  // Whether the device can give haptic feedback.
  static bool IsSupport();
};

}  // namespace zz
