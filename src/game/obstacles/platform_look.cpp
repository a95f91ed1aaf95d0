/*
 * Puts the plain or spiked state on a platform's renderer and collider at once, and tweens the
 * tint for single steps of the blink.
 */
#include "game/obstacles/platform_look.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/layers.h"
#include "game/theme_colors.h"

namespace zz {

void PlatformLook::Apply(SpriteRenderer* sr, CapsuleCollider2D* cc, const Sprite* normalSpr,
                         const Sprite* spikeSpr, int length, bool spike) {
  if (sr) {
    sr->node()->SetLayer(spike ? Layers::Spikes : Layers::Platform);
    sr->SetSprite(spike ? spikeSpr : normalSpr);
    sr->color = spike ? ThemeColors::Spike() : ThemeColors::Normal();
    sr->size = PictureSize(length, spike);
  }
  // The layer is set again through the collider, so it is right even when no renderer was given.
  if (cc) {
    cc->node()->SetLayer(spike ? Layers::Spikes : Layers::Platform);
    cc->SetSize(ColliderSize(length, spike));
  }
}

void PlatformLook::TweenTint(SpriteRenderer* sr, bool run, bool spikeColor) {
  if (!run || !sr) return;
  // Lasts as long as the wait between blink steps.
  Tweens::To(sr, &SpriteRenderer::color, spikeColor ? ThemeColors::Spike() : ThemeColors::Normal(),
             kSwitchStep);
}

}  // namespace zz
