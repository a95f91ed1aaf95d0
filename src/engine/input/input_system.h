// InputSystem: turns SDL events into touches, the back key, focus and quit, in the input
// phase of every frame. SDL's queue is drained when SDL's event subsystem is up; events
// injected by headless runs and tests go through the very same handling afterwards.
//
//   InputSystem& input = InputSystem::Get();     // registered with the engine before main
//   input.InjectPointerDown(540, 960);           // screen pixels, origin bottom-left
//   Engine::Get().RunFrames(1);                  // Input::GetTouch(0).phase == Began
//   input.InjectPointerUp(540, 960);
//
// A window plugs in two hooks: a filter that sees every SDL event first (and may consume it,
// e.g. F11) and a mapping from window points to screen pixels (letterboxing, high DPI).
// Nothing here allocates after set-up: the injected queue and the touches are fixed arrays.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/touch_tracker.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>

namespace zz {

class InputSystem : public FrameSystem {
 public:
  // Runs early in the input phase, before the UI routes pointers.
  static constexpr int kOrder = -100;
  static constexpr int kQueueCapacity = 256;

  // The one input system, registered with the engine before main.
  static InputSystem& Get();

  // Sees every event before it is handled; returning true consumes it. Set up once.
  std::function<bool(const SDL_Event&)> eventFilter;
  // Window points (SDL's mouse coordinates, y down) to screen pixels with y down; null:
  // window points are screen pixels.
  std::function<Vec2(float windowX, float windowY)> windowToScreen;

  // --- headless and test input (queued, handled in the next input phase) ---
  // Positions are screen pixels, origin bottom-left; the mouse's left button.
  void InjectPointerDown(float x, float y);
  void InjectPointerMove(float x, float y);
  void InjectPointerUp(float x, float y);
  // The mouse wheel turned by `notches` (positive: away from the player).
  void InjectWheel(float notches);
  // A key by SDL key code; `repeat` marks an autorepeat, `mod` the modifier keys.
  void InjectKey(SDL_Keycode key, bool down, bool repeat = false, uint16_t mod = KMOD_NONE);
  void InjectGamepadButton(SDL_GameControllerButton button, bool down, int32_t gamepadId = 0);
  void InjectFocus(bool hasFocus);
  void InjectQuit();
  // Any event as SDL would deliver it; coordinates are taken as screen pixels (y down).
  void InjectEvent(const SDL_Event& event);
  // Injected events not handled yet, and those dropped because the queue was full.
  int pendingInjected() const { return queueCount_; }
  uint32_t droppedInjected() const { return dropped_; }

  // The handling of one event (SDL's or injected); exposed for the window's own loop.
  void HandleEvent(const SDL_Event& event, bool fromSdl);

  const TouchTracker& tracker() const { return tracker_; }
  TouchTracker& tracker() { return tracker_; }
  bool backKeyDown() const { return backKeyDown_; }
  float wheelDelta() const { return wheelY_; }
  int navigationX() const { return navX_; }
  int navigationY() const { return navY_; }
  Vec2 pointerPosition() const;

  void PollInput() override;
  void OnReset() override;

 private:
  InputSystem() = default;
  void BeginFrame();
  Vec2 MouseToScreen(int x, int y, bool fromSdl) const;
  Vec2 FingerToScreen(const SDL_TouchFingerEvent& finger, bool fromSdl) const;
  void Enqueue(const SDL_Event& event);
  void OpenGamepad(int32_t deviceIndex);
  void CloseGamepad(int32_t instanceId);

  TouchTracker tracker_;
  std::array<SDL_Event, kQueueCapacity> queue_{};
  int queueHead_ = 0;
  int queueCount_ = 0;
  uint32_t dropped_ = 0;
  bool backKeyDown_ = false;
  float wheelY_ = 0;
  int navX_ = 0, navY_ = 0;
  bool pointerSeen_ = false;
  Vec2 pointer_{};
  static constexpr int kMaxGamepads = 8;
  std::array<SDL_GameController*, kMaxGamepads> gamepads_{};
};

}  // namespace zz
