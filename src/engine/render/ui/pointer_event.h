// PointerEventData: what a widget learns about the pointer that pressed, left or released it.
#pragma once

#include "engine/core/math.h"

namespace zz {

struct PointerEventData {
  int pointerId = -1;      // the touch's fingerId
  Vec2 position{};         // screen pixels, origin bottom-left
  Vec2 pressPosition{};    // where the press began
  bool inside = false;     // the pointer is over the pressed widget now
};

}  // namespace zz
