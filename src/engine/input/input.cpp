/*
 * Forwards each static call to the one InputSystem or the TouchTracker inside it and keeps no
 * state of its own.
 */
#include "engine/input/input.h"

#include "engine/input/input_system.h"

namespace zz {

int Input::touchCount() { return InputSystem::Get().tracker().count(); }

const Touch& Input::GetTouch(int index) { return InputSystem::Get().tracker().touch(index); }

bool Input::backKeyDown() { return InputSystem::Get().backKeyDown(); }
float Input::wheelDelta() { return InputSystem::Get().wheelDelta(); }
int Input::navigationX() { return InputSystem::Get().navigationX(); }
int Input::navigationY() { return InputSystem::Get().navigationY(); }

bool Input::multiTouchEnabled() { return InputSystem::Get().tracker().multiTouchEnabled; }

// Only Press reads the flag, so touches already held go on when it is turned off;
// InputSystem::OnReset turns it on again.
void Input::SetMultiTouchEnabled(bool enabled) { InputSystem::Get().tracker().multiTouchEnabled = enabled; }

Vec2 Input::pointerPosition() { return InputSystem::Get().pointerPosition(); }

}  // namespace zz
