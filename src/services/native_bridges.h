// The native bridges: a few device functions that a phone build gets from the maker's native
// plug-ins, with this platform's answers. No flow of the game calls them.
//
//   float scale = QKDeviceInfo::screenScaleFactor();          // output pixels per window point
//   bool cleared = QKNotifications::ResetAppIconBadge();      // false: the desktop has no badge
//   Rect safe = QKScreenSafeArea::GetScreenSafeRect();        // the whole screen: 0, 0, 1, 1
//
// Main thread only.
#pragma once

#include "engine/render/rect.h"

#include <optional>
#include <string>
#include <string_view>

namespace zz {

class QKDeviceInfo {
 public:
  static constexpr std::string_view kNativeClass = "com.lumenfield.deviceinfo.QKDeviceInfo";
  // Output pixels per window point of the window with the keyboard or mouse focus (2 on a 2x
  // screen); 1 when there is none.
  static float screenScaleFactor();
  // The desktop has no settings page of the game to open.
  static void OpenAppSettings() {}
};

class QKNotifications {
 public:
  static constexpr std::string_view kNativeClass = "com.lumenfield.notifications.QKNotifications";
  // Logs "ResetAppIconBadge activity: " and the running program; the desktop's icons carry no
  // badge, so nothing is cleared and the answer is false.
  static bool ResetAppIconBadge();
  // What stands for the phone's current activity: the game's display name.
  static std::string CurrentActivity();
};

class QKNativeReviewRequest {
 public:
  // There is no native review prompt here.
  static bool RequestReview() { return false; }
};

class QKSavesCatcher {
 public:
  // No saved progress of another installation to hand over.
  static std::optional<std::string> GetSaves() { return std::nullopt; }
};

class QKScreenSafeArea {
 public:
  // The whole screen (x 0, y 0, width 1, height 1): a desktop window has no notch.
  static Rect GetScreenSafeRect() { return Rect{0, 0, 1, 1}; }
};

}  // namespace zz
