/*
 * Showing the popup hides its close button, fills the ring and starts a routine that waits out the
 * delay, pops the button in and sets the ring draining. An empty ring hides the popup.
 */
#include "screens/widgets/pop_up_closer.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/ui/image.h"
#include "screens/widgets/pop_up_helper.h"

namespace zz {

void PopUPHelper::OnEnable() {
  if (closerBtn) closerBtn->SetActive(false);
  FillRing();
  StartRoutine(Appear());
}

void PopUPHelper::OnDisable() {
  if (closer) Tweens::Kill(closer);
}

void PopUPHelper::FillRing() {
  if (!closer) return;
  // Killed before filling, or a running drain would go on lowering the ring; it also keeps Reset
  // from running two drains at once.
  Tweens::Kill(closer);
  closer->SetFillAmount(1);
}

void PopUPHelper::RunRing() {
  if (!closer) return;
  Image* ring = closer;
  Node* popup = node();
  Tweens::To(ring, [ring] { return ring->fillAmount(); }, [ring](float v) { ring->SetFillAmount(v); }, 0.0f,
             kCountdownSeconds)
      .SetEase(Ease::Linear)
      .SetLink(this)
      .OnComplete([popup] { popup->SetActive(false); });
}

Routine PopUPHelper::Appear() {
  co_await Wait(delay);
  if (closerBtn) {
    closerBtn->SetActive(true);
    PopOpen(closerBtn, Vec3{kButtonPopScale, kButtonPopScale, kButtonPopScale}, kButtonPopSeconds);
  }
  RunRing();
}

void PopUPHelper::Reset() {
  FillRing();
  RunRing();
}

void PopUPHelper::Pause() { FillRing(); }

}  // namespace zz
