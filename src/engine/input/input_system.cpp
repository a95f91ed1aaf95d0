/*
 * Turns SDL events into one frame's touches, back key, wheel and direction presses. PollInput
 * clears the per-frame values, drains SDL's queue, then the injected ring, and both run through
 * HandleEvent, where a flag tells them apart: only SDL's positions pass through windowToScreen.
 * Contacts go to the TouchTracker under a key built from their source and id, so a release must
 * build the same key as its press. The Inject functions only queue events, which take effect at
 * the next PollInput.
 */
#include "engine/input/input_system.h"

#include "engine/input/screen.h"

#include <cmath>

namespace zz {
namespace {

// A gamepad button's contact: the pad and the button in one number.
int64_t GamepadKey(int32_t pad, int button) { return static_cast<int64_t>(pad) * 64 + button; }

// Puts the device in the upper half, so equal small finger ids on two devices differ: device 1,
// finger 3 gives 4294967299.
int64_t FingerKey(SDL_TouchID device, SDL_FingerID finger) {
  return static_cast<int64_t>((static_cast<uint64_t>(device) << 32) ^ static_cast<uint64_t>(finger));
}

bool IsTapKey(SDL_Keycode key) { return key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER; }
bool IsEnterKey(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }
bool IsBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_AC_BACK; }

}  // namespace

InputSystem& InputSystem::Get() {
  static InputSystem* system = [] {
    auto* s = new InputSystem();  // lives as long as the engine, which is never destroyed
    Engine::Get().AddSystem(s, kOrder);
    return s;
  }();
  return *system;
}

namespace {
// Registered before main, so a first use never adds a system while a frame walks the list.
[[maybe_unused]] const bool kInstalledAtStartUp = (InputSystem::Get(), true);
}  // namespace

// Computed on each call while no pointer has been seen, so it follows a resize: 1080 x 1920 gives
// (540, 960).
Vec2 InputSystem::pointerPosition() const {
  if (pointerSeen_) return pointer_;
  return {Screen::width() * 0.5f, Screen::height() * 0.5f};
}

// Must run before the frame's first event: the tracker ages last frame's touches, and the counters
// that HandleEvent adds to restart from zero.
void InputSystem::BeginFrame() {
  tracker_.BeginFrame();
  backKeyDown_ = false;
  wheelY_ = 0;
  navX_ = navY_ = 0;
}

void InputSystem::PollInput() {
  BeginFrame();
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, true);
  }
  // Only what was queued before this drain; events injected while handling wait a frame.
  for (int n = queueCount_; n > 0; --n) {
    // Copied out, because once the count drops this slot is free and an event injected during
    // handling may overwrite it.
    const SDL_Event e = queue_[queueHead_];
    queueHead_ = (queueHead_ + 1) % kQueueCapacity;
    --queueCount_;
    HandleEvent(e, false);
  }
}

// Leaves the two hooks and the open gamepads as they are; queued injected events are forgotten
// without being handled.
void InputSystem::OnReset() {
  tracker_.Clear();
  tracker_.multiTouchEnabled = true;
  queueHead_ = queueCount_ = 0;
  dropped_ = 0;
  backKeyDown_ = false;
  wheelY_ = 0;
  navX_ = navY_ = 0;
  pointerSeen_ = false;
  pointer_ = {};
}

// SDL counts y down from the top, the game up from the bottom, so the flip comes last, after any
// window mapping: with height 1920, y 1900 becomes 20. Injected events are already in screen
// pixels and skip the mapping.
Vec2 InputSystem::MouseToScreen(int x, int y, bool fromSdl) const {
  Vec2 p{static_cast<float>(x), static_cast<float>(y)};
  if (fromSdl && windowToScreen) p = windowToScreen(p.x, p.y);
  return {p.x, static_cast<float>(Screen::height()) - p.y};
}

// Without a mapping the 0 ... 1 position scales straight to the screen: x 0.25 of 1080 pixels is
// 270. The same result stands when the event's window is not found.
Vec2 InputSystem::FingerToScreen(const SDL_TouchFingerEvent& f, bool fromSdl) const {
  Vec2 p{f.x * static_cast<float>(Screen::width()), f.y * static_cast<float>(Screen::height())};
  if (fromSdl && windowToScreen) {
    // Finger positions are 0 ... 1 of the window; the mapping takes window points.
    if (SDL_Window* w = SDL_GetWindowFromID(f.windowID)) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w, &ww, &wh);
      p = windowToScreen(f.x * static_cast<float>(ww), f.y * static_cast<float>(wh));
    }
  }
  return {p.x, static_cast<float>(Screen::height()) - p.y};
}

void InputSystem::HandleEvent(const SDL_Event& e, bool fromSdl) {
  if (eventFilter && eventFilter(e)) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // the touch itself is counted
      // Set before the button check, so a right click also moves the pointer though it makes no
      // touch.
      pointer_ = MouseToScreen(e.button.x, e.button.y, fromSdl);
      pointerSeen_ = true;
      if (e.button.button != SDL_BUTTON_LEFT) return;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        tracker_.Press({TouchSource::Mouse, 0}, pointer_);
      else
        tracker_.Release({TouchSource::Mouse, 0}, pointer_);
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      pointer_ = MouseToScreen(e.motion.x, e.motion.y, fromSdl);
      pointerSeen_ = true;
      tracker_.MoveSource(TouchSource::Mouse, pointer_);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse itself is counted
      const ContactKey key{TouchSource::Finger, FingerKey(e.tfinger.touchId, e.tfinger.fingerId)};
      pointer_ = FingerToScreen(e.tfinger, fromSdl);
      pointerSeen_ = true;
      if (e.type == SDL_FINGERDOWN)
        tracker_.Press(key, pointer_);
      else if (e.type == SDL_FINGERUP)
        tracker_.Release(key, pointer_);
      else
        tracker_.Move(key, pointer_);
      return;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      // Held direction keys repeat, as in any list.
      if (key == SDLK_UP || key == SDLK_KP_8) ++navY_;
      // Presses add up over the frame, so up and down together leave 0.
      if (key == SDLK_DOWN || key == SDLK_KP_2) --navY_;
      if (key == SDLK_LEFT || key == SDLK_KP_4) --navX_;
      if (key == SDLK_RIGHT || key == SDLK_KP_6) ++navX_;
      // From here on only the first press counts, so holding Space makes one tap and holding
      // Escape one back press.
      if (e.key.repeat) return;
      // Ctrl+Q quits from anywhere, as the window's close button does.
      if (key == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
        Engine::Get().RequestQuit();
        return;
      }
      if (IsBackKey(key)) backKeyDown_ = true;
      // Alt+Enter belongs to the window (fullscreen), never a tap.
      if (IsTapKey(key) && !(IsEnterKey(key) && (e.key.keysym.mod & KMOD_ALT)))
        tracker_.Press({TouchSource::Key, key}, pointerPosition());
      return;
    }
    case SDL_KEYUP:
      // No Alt check here: releasing a key that holds no touch does nothing, and a tap begun
      // before Alt went down must still end.
      if (IsTapKey(e.key.keysym.sym)) tracker_.Release({TouchSource::Key, e.key.keysym.sym}, pointerPosition());
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int button = e.cbutton.button;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (button == SDL_CONTROLLER_BUTTON_A) {
        // The pad is part of the key, so A on two gamepads can make two touches and each release
        // ends its own.
        const ContactKey key{TouchSource::Gamepad, GamepadKey(e.cbutton.which, button)};
        if (down)
          tracker_.Press(key, pointerPosition());
        else
          tracker_.Release(key, pointerPosition());
      } else if (down && (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK)) {
        backKeyDown_ = true;
      } else if (down) {
        if (button == SDL_CONTROLLER_BUTTON_DPAD_UP) ++navY_;
        if (button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) --navY_;
        if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) --navX_;
        if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ++navX_;
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // The precise value keeps partial notches, 0.5 for example, that the whole number y would
      // lose; when it is zero, y is used.
      float y = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      wheelY_ += y;
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, while the removal and button events carry the instance id.
      if (fromSdl) OpenGamepad(e.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // The pad can no longer send its button-up, so a held A is let go here; without this its
      // touch would stay held.
      tracker_.Release({TouchSource::Gamepad, GamepadKey(e.cdevice.which, SDL_CONTROLLER_BUTTON_A)}, pointerPosition());
      if (fromSdl) CloseGamepad(e.cdevice.which);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The release would go to another window: end what is held now.
        tracker_.CancelAll();
        Engine::Get().SetApplicationFocus(false);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Engine::Get().SetApplicationFocus(true);
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      Engine::Get().SetApplicationPause(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      Engine::Get().SetApplicationPause(false);
      return;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      Engine::Get().RequestQuit();
      return;
    default:
      return;
  }
}

// Takes the first empty slot; with all eight in use the new pad is not opened.
void InputSystem::OpenGamepad(int32_t deviceIndex) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex)) return;
  for (auto& pad : gamepads_)
    if (!pad) {
      pad = SDL_GameControllerOpen(deviceIndex);
      return;
    }
}

// Device indices shift as pads come and go, so the pad is found by its instance id; clearing the
// slot lets another use it.
void InputSystem::CloseGamepad(int32_t instanceId) {
  for (auto& pad : gamepads_)
    if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId) {
      SDL_GameControllerClose(pad);
      pad = nullptr;
    }
}

// --- injection ---

void InputSystem::Enqueue(const SDL_Event& e) {
  if (queueCount_ == kQueueCapacity) {
    ++dropped_;
    return;
  }
  // First free place after the waiting events, wrapping round: head 250 with 10 waiting gives 260
  // % 256 = 4.
  queue_[(queueHead_ + queueCount_) % kQueueCapacity] = e;
  ++queueCount_;
}

void InputSystem::InjectEvent(const SDL_Event& event) { Enqueue(event); }

namespace {

// The flip here and the one in MouseToScreen cancel out while the screen height stays the same: on
// a 1920 high screen, y 960.4 is stored as 960 and read back as 960, the fraction lost to
// rounding.
SDL_Event MouseButton(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // Injected positions are screen pixels with y up; SDL's are y down.
  e.button.x = static_cast<Sint32>(std::lround(x));
  e.button.y = static_cast<Sint32>(std::lround(static_cast<float>(Screen::height()) - y));
  return e;
}

}  // namespace

void InputSystem::InjectWheel(float notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.preciseY = notches;
  e.wheel.y = static_cast<Sint32>(notches);
  Enqueue(e);
}

void InputSystem::InjectPointerDown(float x, float y) { Enqueue(MouseButton(SDL_MOUSEBUTTONDOWN, x, y)); }

void InputSystem::InjectPointerUp(float x, float y) { Enqueue(MouseButton(SDL_MOUSEBUTTONUP, x, y)); }

void InputSystem::InjectPointerMove(float x, float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = 0;
  e.motion.x = static_cast<Sint32>(std::lround(x));
  e.motion.y = static_cast<Sint32>(std::lround(static_cast<float>(Screen::height()) - y));
  Enqueue(e);
}

// Press and release must name the same key, since the key code is the contact's id. A key-down
// with `repeat` set has an effect for direction keys only.
void InputSystem::InjectKey(SDL_Keycode key, bool down, bool repeat, uint16_t mod) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  Enqueue(e);
}

void InputSystem::InjectGamepadButton(SDL_GameControllerButton button, bool down, int32_t gamepadId) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = gamepadId;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  Enqueue(e);
}

void InputSystem::InjectFocus(bool hasFocus) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = hasFocus ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  Enqueue(e);
}

void InputSystem::InjectQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Enqueue(e);
}

}  // namespace zz
