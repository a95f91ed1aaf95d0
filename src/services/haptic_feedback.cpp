/*
 * Turns game events into calls on one shared vibrator pointer, which stays null until SetVibrator
 * installs a device. Each event checks that pointer and the player's switch before it reaches the
 * device.
 */
#include "services/haptic_feedback.h"

#include "persistence/data_manager.h"

namespace zz {
namespace {

Vibrator* g_vibrator = nullptr;

// Without a DataManager the answer is muted, so an early call stays silent.
bool Muted() {
  DataManager* dm = DataManager::instance();
  return !dm || dm->vibroMute;
}

}  // namespace

void HapticFeedback::SetVibrator(Vibrator* vibrator) { g_vibrator = vibrator; }

Vibrator* HapticFeedback::vibrator() { return g_vibrator; }

// The vibrator first: the switch is a stored read, which a device without one never needs.
void HapticFeedback::Impact(ImpactStyle style) {
  if (!g_vibrator || Muted()) return;
  switch (style) {
    case ImpactStyle::Light: g_vibrator->Vibrate(kImpactMilliseconds[0]); break;
    case ImpactStyle::Medium: g_vibrator->Vibrate(kImpactMilliseconds[1]); break;
    case ImpactStyle::Heavy: g_vibrator->Vibrate(kImpactMilliseconds[2]); break;
  }
}

void HapticFeedback::Notification(NotificationType type) {
  if (!g_vibrator || Muted()) return;
  // Error plays the warning pattern too: 200 ms on, 200 ms off, 50 ms on.
  g_vibrator->VibratePattern(type == NotificationType::Success ? kSuccessPattern : kWarningPattern);
}

bool HapticFeedback::IsSupport() { return g_vibrator && g_vibrator->HasVibrator(); }

}  // namespace zz
