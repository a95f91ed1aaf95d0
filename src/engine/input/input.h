// Input: what gameplay reads of the player's touches and keys in this frame.
//
//   if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) Jump();
//   if (Input::backKeyDown()) ClosePanel();
//
// A tap is a left click, a touch, Space or Enter, or the gamepad's A button; each makes one
// touch (synthetic mouse-from-touch and touch-from-mouse events are dropped, autorepeat makes
// nothing). The back key is Escape, Android's back, or the gamepad's B or Back button.
// The values are written by the InputSystem in the input phase of the frame.
#pragma once

#include "engine/input/touch.h"

namespace zz {

class Input {
 public:
  static constexpr int kMaxTouches = 10;

  // Touches live this frame, oldest first (those that ended this frame included).
  static int touchCount();
  // The i-th touch; an index out of range gives a touch with fingerId -1, phase Canceled.
  static const Touch& GetTouch(int index);

  // True in the frame the back key went down (not for autorepeat).
  static bool backKeyDown();

  // The mouse wheel's turn this frame in notches (positive: away from the player, "up").
  static float wheelDelta();
  // Direction presses this frame (arrow and keypad keys with their autorepeat, the gamepad's
  // d-pad): x -1 left, +1 right; y +1 up, -1 down.
  static int navigationX();
  static int navigationY();

  // When off, only one touch exists at a time: presses while another touch is held are
  // ignored for as long as they last. On by default.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  // Last known pointer position (mouse or finger), screen pixels.
  static Vec2 pointerPosition();

 private:
  friend class InputSystem;
  friend class TouchTracker;
};

}  // namespace zz
