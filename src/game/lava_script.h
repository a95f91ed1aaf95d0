// LavaScript: the danger rising from below. It climbs at `speed` units per second while the game
// plays, and when a climbing camera leaves it behind it catches up with the bottom edge of the
// view by at most 0.1 units a frame (whatever the frame's length). Only Setup and ResetPos ever
// move it down. Its deadly area (layer 10) is handled by the ball.
//
//   LavaScript* lava = MakeLava(sceneRoot, art);   // coloured with the theme at creation
//   lava->Setup(cameraRig, cameraH);               // at y = -6.5
//   lava->speed = GameParams::lavaSpeed[hardLevel - 1];
//   lava->Upd(delta);                              // each frame in play, after the camera
//   lava->ResetPos();                              // on revive: at the view's bottom edge
//
// The node's position is the lava's surface; its body and area hang below it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zz {

class Material;
class Node;
class SpriteRenderer;

class LavaScript : public Component {
 public:
  // Height the lava starts at (units).
  static constexpr float kStartY = -6.5f;
  // Units a frame by which it catches up with the view's bottom edge.
  static constexpr float kCatchUpStep = 0.1f;

  float speed = 0;                  // units per second
  SpriteRenderer* image = nullptr;  // the body
  SpriteRenderer* glow = nullptr;   // the glow above it
  Material* parts = nullptr;        // the particle effect's material ("_Color")
  Vec3 newPos{};
  float cameraSize = 0;             // half the view's height, units
  Node* cameraTR = nullptr;

  // `cameraSize`: half the view's height (units).
  void Setup(Node* cameraTR, float cameraSize);
  // To the view's bottom edge.
  void ResetPos();
  // One frame's step; `delta` in scaled seconds.
  void Upd(float delta);
  // The theme's spike colour on the body, the glow (half transparent) and the particles. Run at
  // creation, and by MakeLava once the pictures are wired.
  void ApplyColors();

 protected:
  void Awake() override;
};

}  // namespace zz
