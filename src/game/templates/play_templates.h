// The node factories of play that the game scene's builder calls: the effect pools and their
// effects, the floating-text pool, the lava and the tutorial's hint. Pictures come from the
// image library by name; a missing one draws nothing (headless). Colours are the theme's at the
// moment of building.
//
//   FXPool* coinFX = MakeFXPool(root, "CoinPicupFX", 3, CoinPickupBurst());
//   FXPool* loseFX = MakeFXPool(root, "GameOverFX", 2, GameOverBurst());
//   FXPool* winFX = MakeFXPool(root, "FinishFX", 2, FinishBurst());
//   TextPool* texts = MakeTextPool(root, 6);
//   LavaScript* lava = MakeLava(root);
//   TutorController* tutor = MakeTutor(canvas);       // disabled, hint hidden
//   tutor->tutorTap->GetComponent<Button>()->onClick.Add([hud] { hud->FirstTapPressed(); });
//
// Each pool is set up (Setup) once made, so it works before the game loop's own Setup call.
#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace zz {

class FXPool;
class LavaScript;
class TextPool;
class TutorController;

// A burst of particles that plays once from its node (world space, so it stays where it burst).
struct BurstLook {
  int count = 16;
  float speed = 4;        // units per second, the fastest
  float lifetime = 0.6f;  // seconds, the longest
  float size = 0.25f;     // units across at birth
  float gravity = 0;      // units per second squared
  Color color = Color::White();
};
NodeTemplate BurstEffect(const BurstLook& look);
// The three bursts of play: a golden sparkle, the ball shattering in the spike colour, a white
// and spike-coloured shower over the finish line.
NodeTemplate CoinPickupBurst();
NodeTemplate GameOverBurst();
NodeTemplate FinishBurst();

// A pool node `name` under `parent` with `slots` effects made from `effect`, set up.
FXPool* MakeFXPool(Node* parent, const char* name, int slots, const NodeTemplate& effect);

// World-space text sizes of the floating texts.
struct TextLook {
  int fontSize = 10;
  float characterSize = 0.09f;  // a line is fontSize x characterSize / 10 units: 0.9 units
  int sortingOrder = 40;
};
// A pool node "TextsPool" under `parent` with `slots` hidden texts, set up.
TextPool* MakeTextPool(Node* parent, int slots, const TextLook& look = {});

// Sizes of the lava (units): its body hangs below the surface and covers the view's width.
struct LavaSizes {
  static constexpr float kWidth = 20;
  static constexpr float kDepth = 40;
  static constexpr float kGlowHeight = 3;
  // The deadly area's top lies this far below the drawn surface.
  static constexpr float kAreaInset = 0.15f;
};
// The lava "Lava" under `parent` at its start height, coloured, with its deadly area (layer 10).
LavaScript* MakeLava(Node* parent);

// The hint under a UI canvas: a dimming overlay ("TutorSplash") and a tap target ("TutorTap",
// a Button with a tapping hand), both hidden; the controller is disabled until the game loop
// enables it.
TutorController* MakeTutor(Node* canvas);

}  // namespace zz
