/*
 * Turns pointer events into tweens on the listed nodes: a press shrinks or shakes them, and
 * release or exit springs them back to full scale. The pulse routine runs the same squash and
 * spring steps on a timer and shares the pressed flag with the pointer handlers, so it starts no
 * squash while a press is held.
 */
#include "screens/widgets/ui_button.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "screens/widgets/transform_util.h"

namespace zz {

void UIButton::Start() {
  if (!animIfDisabled) return;
  objectsPos.clear();
  // Null nodes get a zero entry, so indices stay aligned with objectsToScale.
  for (Node* n : objectsToScale) objectsPos.push_back(n ? TransformUtil::AnchoredPosition(n) : Vec2{});
}

void UIButton::OnEnable() {
  buttonPressed = false;
  // Cleared before the refresh, because RefreshButton starts no pulse while this flag is set.
  autoAnimChecking = false;
  if (autoAnim) RefreshButton();
}

void UIButton::OnPointerDown(const PointerEventData& data) {
  Button::OnPointerDown(data);
  const bool live = IsInteractable();
  if (live)
    Squash();
  else if (animIfDisabled)
    Shake();
  if (live || audioIfDisabled) UIButtonManager::PlayClick(soundType);
}

void UIButton::OnPointerUp(const PointerEventData& data) {
  Button::OnPointerUp(data);
  SpringBack();
}

void UIButton::OnPointerExit(const PointerEventData& data) {
  Button::OnPointerExit(data);
  SpringBack();
}

void UIButton::Squash() {
  for (Node* n : objectsToScale) {
    if (!n) continue;
    Tweens::Kill(n);
    Tweens::Scale(n, scaleOffset, kSquashSeconds);
  }
  buttonPressed = true;
}

void UIButton::Shake() {
  for (size_t i = 0; i < objectsToScale.size(); ++i) {
    Node* n = objectsToScale[i];
    if (!n) continue;
    Tweens::Kill(n);
    // A killed shake can leave the node off its place; starting again from the saved position
    // keeps quick presses from adding up to a drift.
    if (i < objectsPos.size()) TransformUtil::SetAnchoredPosition(n, objectsPos[i]);
    Tweens::PunchLocalPosition(n, kShakePunch, kShakeSeconds, kShakeVibrations, 1);
  }
}

void UIButton::SpringBack() {
  for (Node* n : objectsToScale) {
    if (!n) continue;
    Tweens::Scale(n, 1.0f, kReleaseSeconds).SetEase(Ease::OutElastic, kReleaseAmplitude);
  }
  buttonPressed = false;
}

void UIButton::RefreshButton() {
  for (Node* n : objectsToScale)
    if (n) n->SetLocalScale({1, 1, 0});
  if (!autoAnim) {
    autoAnimChecking = false;
    SpringBack();
    return;
  }
  if (!autoAnimChecking && isActiveAndEnabled()) StartRoutine(Pulse());
}

Routine UIButton::Pulse() {
  autoAnimChecking = true;
  co_await Wait(kPulseFirstWait);
  // RefreshButton ends the loop by clearing the flag, which takes effect only once the current
  // wait is over.
  while (autoAnimChecking) {
    if (buttonPressed) {
      co_await Wait(kPulseGap);
      continue;
    }
    Squash();
    co_await Wait(kPulseHold);
    SpringBack();
    co_await Wait(kPulseGap);
  }
}

}  // namespace zz
