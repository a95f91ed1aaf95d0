// What every platform kind shares: its sizes by length and spike state, the state's look
// (layer, picture, colour, sizes) and the switch sequence that blinks it and flips it between
// plain and spiked.
#pragma once

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace zz {

class CapsuleCollider2D;
class SpriteRenderer;
struct Sprite;

struct PlatformLook {
  // World units, for a platform of `length` steps.
  static constexpr float PictureWidth(int length) { return 0.64f * length + 1.32f; }
  static constexpr Vec2 PictureSize(int length, bool spike) {
    return {PictureWidth(length), spike ? 1.0f : 0.68f};
  }
  // The plain collider is a little narrower than its picture; the spiked one a thin strip.
  static constexpr Vec2 ColliderSize(int length, bool spike) {
    return spike ? Vec2{0.64f * length + 0.96f, 0.32f} : Vec2{0.64f * length + 1.28f, 0.64f};
  }

  // Seconds of one blink step; blinks before the flip.
  static constexpr float kSwitchStep = 0.1f;
  static constexpr int kSwitchBlinks = 4;

  // Layer, picture, tint (the theme's colour now) and sizes for the state. The collider sits on
  // the picture's node, so the layer set there is the collider's.
  static void Apply(SpriteRenderer* sr, CapsuleCollider2D* cc, const Sprite* normalSpr,
                    const Sprite* spikeSpr, int length, bool spike);

  // The blink: four times to the other state's colour and back, once more to the other colour,
  // then `p->FinishSwitch()` flips and re-applies. Tweens only while the platform is a
  // switcher; the waits always run. Started with p->StartRoutine(SwitchSequence(p)).
  template <class P>
  static Routine SwitchSequence(P* p) {
    for (int n = kSwitchBlinks; n > 0;) {
      TweenTint(p->sr, p->isSwitcher, !p->spike);
      co_await Wait(kSwitchStep);
      TweenTint(p->sr, p->isSwitcher, p->spike);
      --n;
      co_await Wait(kSwitchStep);
    }
    TweenTint(p->sr, p->isSwitcher, !p->spike);
    co_await Wait(kSwitchStep);
    p->FinishSwitch();
  }

 private:
  // Tweens the tint to the spike or the plain colour, when `run`.
  static void TweenTint(SpriteRenderer* sr, bool run, bool spikeColor);
};

}  // namespace zz
