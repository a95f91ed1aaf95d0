// UISystem: routes touches to the widgets of the screen-space canvases, in the input phase right
// after the InputSystem. A press goes to the button behind the TOPMOST raycast-target graphic
// under the pointer (higher canvases first; inside a canvas later siblings and deeper children
// are on top); the button is the graphic's own or its nearest ancestor's. A graphic with no
// button above it swallows the press. While held, the button learns when the pointer leaves and
// comes back; the release sends up, and click when the pointer is still over it.
//
//   UISystem::Get();                 // registered with the engine before main
//   InputSystem::Get().InjectPointerDown(x, y);
//   Engine::Get().RunFrames(1);      // the button under (x, y) got OnPointerDown
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

#include <array>
#include <vector>

namespace zz {

class Button;
class Canvas;
class Graphic;
class Node;

class UISystem : public FrameSystem {
 public:
  // After InputSystem::kOrder.
  static constexpr int kOrder = -90;
  static constexpr int kMaxCanvases = 32;

  static UISystem& Get();

  // The topmost raycast-target graphic under a screen point (pixels), or null.
  Graphic* RaycastTopmost(Vec2 screenPoint);
  // The button that a press at the point would reach, or null.
  Button* ButtonAt(Vec2 screenPoint);
  // True while some pointer holds a widget (gameplay may ignore those touches).
  bool IsPointerOverUI(Vec2 screenPoint) { return RaycastTopmost(screenPoint) != nullptr; }

  // Off: presses reach no widget, and a widget already held is released as canceled. An engine
  // reset turns it on again.
  void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }
  bool inputEnabled() const { return inputEnabled_; }

  // Canvases tell while they are enabled on an active node: a press looks among those instead
  // of walking every node of the scenes.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

  void PollInput() override;
  void OnReset() override;

 private:
  static constexpr size_t kReservedCanvases = 64;
  UISystem();
  struct Pointer {
    int fingerId = -1;
    Ref<Button> pressed;
    Vec2 pressPosition{};
    bool inside = false;
  };
  void CollectCanvases();
  Pointer* FindPointer(int fingerId);
  void Press(const Touch& touch);
  void Hold(Pointer& p, const Touch& touch);
  void Release(Pointer& p, const Touch& touch, bool canceled);

  std::array<Pointer, Input::kMaxTouches> pointers_{};
  std::array<Canvas*, kMaxCanvases> canvases_{};
  int canvasCount_ = 0;
  std::vector<Canvas*> enabledCanvases_;  // in the order they were switched on
  std::vector<Canvas*> candidates_;
  bool inputEnabled_ = true;
};

}  // namespace zz
