/*
 * Answers the device queries from SDL's focused window and the build settings, falling back to a
 * scale of 1 when there is nothing to measure.
 */
#include "services/native_bridges.h"

#include "build_settings.h"
#include "engine/core/log.h"

#include <SDL.h>

namespace zz {

float QKDeviceInfo::screenScaleFactor() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 1;
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (!window) window = SDL_GetMouseFocus();
  if (!window) return 1;
  int points = 0, pixels = 0, h = 0;
  SDL_GetWindowSize(window, &points, &h);
  SDL_GetWindowSizeInPixels(window, &pixels, &h);
  // Only widths are compared: 800 points and 1600 pixels give 2. A zero width would otherwise
  // divide by zero or give a scale of 0.
  if (points <= 0 || pixels <= 0) return 1;
  return static_cast<float>(pixels) / static_cast<float>(points);
}

std::string QKNotifications::CurrentActivity() { return build::kDisplayName; }

bool QKNotifications::ResetAppIconBadge() {
  Log::Info("ResetAppIconBadge activity: " + CurrentActivity());
  return false;
}

}  // namespace zz
