// Touch: one finger (or a pointer acting as one) as gameplay reads it in a frame.
#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace zz {

enum class TouchPhase : uint8_t {
  Began,       // pressed this frame
  Moved,       // held and moved since the last frame
  Stationary,  // held, not moved
  Ended,       // released; reported for one frame, then the touch is gone
  Canceled,    // taken away (focus lost); reported for one frame, then gone
};

// What made the touch. A tap of any kind makes exactly one touch.
enum class TouchSource : uint8_t { Mouse, Finger, Key, Gamepad };

struct Touch {
  // Stable while the touch lasts; the smallest number not used by another live touch.
  int fingerId = -1;
  // Screen pixels, origin bottom-left (see Screen). Key and gamepad taps sit at the last
  // known pointer position (the screen's centre before any pointer was seen).
  Vec2 position{};
  // Screen pixels moved since the last frame.
  Vec2 deltaPosition{};
  TouchPhase phase = TouchPhase::Canceled;
  TouchSource source = TouchSource::Finger;
};

}  // namespace zz
