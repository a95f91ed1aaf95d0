/*
 * Feeds at most one pointer event per call into InputSystem, so a tap takes two calls and the
 * fastest rhythm is a press on every other call.
 */
#include "game/bot/tap_input.h"

#include "engine/core/node.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/ui/rect_transform.h"
#include "game/game_controller.h"
#include "game/tutor_controller.h"

namespace zz {

bool TapInput::BeforeFrame(bool tap) {
  InputSystem& input = InputSystem::Get();
  // The release comes first and ignores the tap argument, so a press never outlasts the next call.
  if (held_) {
    input.InjectPointerUp(point_.x, point_.y);
    held_ = false;
    // A press needs a frame of its own after the release, or the two would merge.
    return false;
  }
  if (!tap) return false;
  input.InjectPointerDown(point_.x, point_.y);
  held_ = true;
  ++taps_;
  return true;
}

Vec2 TapInput::DefaultPoint(const GameController* gc) {
  const Vec2 centre{Screen::width() / 2.0f, Screen::height() / 2.0f};
  if (!gc || !gc->tutorController || !gc->tutorController->tutorTap) return centre;
  const RectTransform* rt = RectTransform::Of(gc->tutorController->tutorTap);
  if (!rt) return centre;
  const Rect r = rt->screenRect();
  // An empty rectangle offers no target to hit. Otherwise one at (100, 40) sized 200 by 60 gives
  // (200, 70).
  if (r.width <= 0 || r.height <= 0) return centre;
  return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace zz
