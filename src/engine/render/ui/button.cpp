#include "engine/render/ui/button.h"

namespace zz {

bool Button::IsInteractable() const { return interactable && isActiveAndEnabled(); }

void Button::OnPointerDown(const PointerEventData& data) {
  if (IsInteractable()) onPointerDown.Invoke(data);
}

void Button::OnPointerUp(const PointerEventData& data) {
  if (IsInteractable()) onPointerUp.Invoke(data);
}

void Button::OnPointerExit(const PointerEventData& data) {
  if (IsInteractable()) onPointerExit.Invoke(data);
}

void Button::OnPointerEnter(const PointerEventData& data) {
  if (IsInteractable()) onPointerEnter.Invoke(data);
}

void Button::OnPointerClick(const PointerEventData& /*data*/) {
  if (IsInteractable()) onClick.Invoke();
}

// A hidden button lets go of its pointers; it hears nothing more of them.
void Button::OnDisable() { pressCount_ = 0; }

}  // namespace zz
