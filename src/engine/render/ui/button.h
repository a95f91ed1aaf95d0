// Button: a widget that answers the pointer. The UI system sends it, for the pointer that
// pressed it: down on the press, exit when the pointer leaves it while held (and enter when it
// comes back), up on the release, and click when the release is over it.
//
//   Button* play = node->AddComponent<Button>();
//   play->onClick.Add([] { StartGame(); });
//
// The virtual hooks always run (a subclass can react to presses on a button that is not
// interactable); the base hooks raise the events only while `interactable` is set, and a
// button that is not interactable never clicks. Handlers are added at set-up; raising them
// does not allocate.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/ui/pointer_event.h"

namespace zz {

class Button : public Component {
 public:
  bool interactable = true;

  Event<> onClick;
  Event<const PointerEventData&> onPointerDown;
  Event<const PointerEventData&> onPointerUp;
  Event<const PointerEventData&> onPointerExit;
  Event<const PointerEventData&> onPointerEnter;

  // Held by a pointer now.
  bool isPressed() const { return pressCount_ > 0; }
  // Interactable, enabled and on an active node.
  bool IsInteractable() const;

  virtual void OnPointerDown(const PointerEventData& data);
  virtual void OnPointerUp(const PointerEventData& data);
  virtual void OnPointerExit(const PointerEventData& data);
  virtual void OnPointerEnter(const PointerEventData& data);
  virtual void OnPointerClick(const PointerEventData& data);

 protected:
  void OnDisable() override;

 private:
  friend class UISystem;
  int pressCount_ = 0;
};

}  // namespace zz
