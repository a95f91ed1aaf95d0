/*
 * Dresses the two walls of a floor from their side types and spike flags, and runs the timed swap
 * between plain and spiked on switcher sides. ApplyChanges looks up each side's settings in the
 * GameParams tables, and SetupSide turns them into sprite, transform, layer and collider. Activate
 * starts a routine that blinks the colours, flips the spike flags and goes through ApplyChanges
 * again. Setting up a side cancels a running swap, so the routine has to drop its own handle
 * before that last step.
 */
#include "game/floor.h"

#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_params.h"
#include "game/layers.h"
#include "game/theme_colors.h"

namespace zz {
namespace {
// Collider lengths of a straight wall: a plain one overlaps its neighbours so the ball never
// finds a seam; a spiked one is shorter, so a brush past its end is not deadly.
constexpr float kStraightPlainColliderLength = 4.2f;
constexpr float kStraightSpikeColliderLength = 2.25f;
constexpr float kColliderThickness = 0.64f;
}  // namespace

void Floor::ApplyChanges() {
  for (int side = 0; side < 2; ++side) {
    const int t = static_cast<int>(sideTypes[side]);
    SetupSide(side, GameParams::floorState[t], GameParams::floorLine[t], isSpike[side],
              GameParams::floorOpen[t]);
  }
  centerX = (GameParams::WallsPosX(sideTypes[1]) - GameParams::WallsPosX(sideTypes[0])) * 0.5f;
}

void Floor::SetupSide(int side, int state, int line, bool spike, bool open) {
  StopSwitchSequence();
  for (SpriteRenderer* w : walls)
    if (w) Tweens::Kill(w);

  SpriteRenderer* sr = walls[side];
  const float rot = GameParams::wallsRot[state];
  // The line inset counts only in state 0 and moves both walls toward the middle: with a width of
  // 5, an add of 1 and a shift of 0.5, the walls stand at -3.5 and 3.5.
  const float lineShift = state == 0 ? GameParams::lineWidth[line] : 0.0f;
  float x, rotZ;
  if (side == 0) {
    rotZ = open ? rot : -rot;
    x = GameParams::wallsAddX[state] - GameParams::gameWidth + lineShift;
  } else {
    rotZ = open ? -rot : rot;
    x = GameParams::gameWidth - GameParams::wallsAddX[state] - lineShift;
  }
  size = spike ? Vec2{GameParams::wallsSpikeSizeX[state], GameParams::wallsSpikeSizeY[state]}
               : Vec2{GameParams::wallsNormalSizeX[state], GameParams::wallsNormalSizeY[state]};
  rotation = {0, 0, rotZ};
  position = {x, GameParams::wallsAddY[state], 0};
  if (sr) {
    Node* n = sr->node();
    n->SetLayer(spike ? Layers::Spikes : Layers::Platform);
    sr->SetSprite(spike ? spikeSpr : normalSpr);
    sr->color = spike ? ThemeColors::Spike() : ThemeColors::Normal();
    sr->size = size;
    n->SetLocalPosition(position);
    n->SetLocalEulerAngles(rotation);
  }

  const FloorSideType type = sideTypes[side];
  if (CapsuleCollider2D* cc = wallsCC[side]) {
    // Outside state 0 the collider takes the plain length even when spiked; only state 0 shortens
    // it for spikes.
    const float length = state != 0 ? GameParams::wallsNormalSizeX[state]
                         : spike    ? kStraightSpikeColliderLength
                                    : kStraightPlainColliderLength;
    cc->SetSize({length, kColliderThickness});
    cc->SetSharedMaterial(IsStraight(type) ? upMat : downMat);
  }
  weights[side] = GameParams::FloorWeight(type) + (spike ? 0.5f : 0.0f);
  isSpike[side] = spike;
}

void Floor::Activate() {
  if (!isSwitcher[0] && !isSwitcher[1]) return;
  StopSwitchSequence();
  // A call during a running swap starts the blinking over; the flags flip only at the end, so
  // nothing is left half switched.
  switchRoutine_ = StartRoutine(SwitchSequence());
}

bool Floor::switchSequenceRunning() const { return RoutineScheduler::IsRunning(switchRoutine_); }

void Floor::StopSwitchSequence() {
  if (switchRoutine_) {
    StopRoutine(switchRoutine_);
    switchRoutine_ = {};
  }
}

// Only the colour changes here: layer, sprite and isSpike stay as they were, so a blinking wall
// still collides as its old kind.
void Floor::TweenSwitchers(bool toOtherColor) {
  for (int side = 0; side < 2; ++side) {
    if (!isSwitcher[side] || !walls[side]) continue;
    // The other colour is the one of the state the side is about to take.
    const bool showSpike = toOtherColor ? !isSpike[side] : isSpike[side];
    Tweens::To(walls[side], &SpriteRenderer::color,
               showSpike ? ThemeColors::Spike() : ThemeColors::Normal(), kSwitchStep);
  }
}

Routine Floor::SwitchSequence() {
  for (int n = kSwitchBlinks; n > 0;) {
    TweenSwitchers(true);
    co_await Wait(kSwitchStep);
    TweenSwitchers(false);
    --n;
    co_await Wait(kSwitchStep);
  }
  // One more fade ends on the new colour, so ApplyChanges sets it without a jump. The swap lasts
  // 2n + 1 steps: 7 for 3 blinks.
  TweenSwitchers(true);
  co_await Wait(kSwitchStep);
  for (int side = 0; side < 2; ++side)
    if (isSwitcher[side]) isSpike[side] = !isSpike[side];
  // The sequence ends here; forget it first, so setting the sides up does not stop it mid-step.
  switchRoutine_ = {};
  ApplyChanges();
}

}  // namespace zz
