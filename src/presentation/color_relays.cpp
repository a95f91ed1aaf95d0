#include "presentation/color_relays.h"

#include "engine/core/tween.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"

namespace zz {
namespace {

// One round of a pulse on `target`'s colour field; `again` runs when it is back at `from`. The
// round is linked to `owner`, so it stops silently once the relay is gone.
template <class T, class Owner>
void PulseRound(T* target, Owner* owner, Color from, Color to, float half, void (Owner::*again)()) {
  auto get = [target] { return target->color; };
  auto set = [target](Color c) { target->color = c; };
  Tweens::To(target, get, set, to, half).SetLink(owner);
  Tweens::To(target, get, set, from, half)
      .SetDelay(half)
      .SetLink(owner)
      .OnComplete([owner, again] { (owner->*again)(); });
}

}  // namespace

void SpriteColorRelay::SetupColors(Color from, Color to) {
  fromColor = from;
  toColor = to;
}

void SpriteColorRelay::OnEnable() {
  if (!image) return;
  Tweens::Kill(image);
  image->color = fromColor;
  Pulse();
}

void SpriteColorRelay::OnDisable() {
  if (!image) return;
  Tweens::Kill(image);
  image->color = fromColor;
}

void SpriteColorRelay::Pulse() {
  if (image) PulseRound(image, this, fromColor, toColor, speed, &SpriteColorRelay::Pulse);
}

void TextColorRelay::OnEnable() {
  if (!text) return;
  Tweens::Kill(text);
  text->color = fromColor;
  Pulse();
}

void TextColorRelay::Pulse() {
  if (text) PulseRound(text, this, fromColor, toColor, kHalfPeriod, &TextColorRelay::Pulse);
}

void ImageColorRelay::OnEnable() {
  if (!image) return;
  Tweens::Kill(image);
  image->color = fromColor;
  Pulse();
}

void ImageColorRelay::Pulse() {
  if (image) PulseRound(image, this, fromColor, toColor, kHalfPeriod, &ImageColorRelay::Pulse);
}

}  // namespace zz
