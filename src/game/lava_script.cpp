/*
 * Keeps one height, newPos.y, which Setup and ResetPos set outright and Upd only raises while
 * speed and delta are not negative; each of them then writes it to the node.
 */
#include "game/lava_script.h"

#include "engine/core/node.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/theme_colors.h"

namespace zz {

void LavaScript::Awake() { ApplyColors(); }

void LavaScript::ApplyColors() {
  const Color spike = ThemeColors::Spike();
  if (glow) glow->color = {spike.r, spike.g, spike.b, 0.5f};
  if (parts) parts->SetColor("_Color", spike);
  if (image) image->color = spike;
}

void LavaScript::Setup(Node* camera, float size) {
  cameraTR = camera;
  cameraSize = size;
  newPos.y = kStartY;
  node()->SetPosition(newPos);
}

void LavaScript::ResetPos() {
  if (cameraTR) newPos.y = cameraTR->position().y - cameraSize;
  node()->SetPosition(newPos);
}

void LavaScript::Upd(float delta) {
  if (cameraTR) {
    const float lower = cameraTR->position().y - cameraSize;
    if (newPos.y < lower) {
      // Catch up with the view's bottom edge by a fixed step a frame, snapping when close.
      if (lower - newPos.y <= kCatchUpStep)
        newPos.y = lower;
      else
        newPos.y += kCatchUpStep;
    }
  }
  // The climb comes on top of the catch-up. With lower at 2, a surface at 1.95 snaps to 2 and one
  // at 1 reaches 1.1, and both then rise by speed * delta.
  newPos.y += speed * delta;
  node()->SetPosition(newPos);
}

}  // namespace zz
