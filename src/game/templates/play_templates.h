// The node factories of play that the game scene's builder calls for the lava and the
// tutorial's hint (the effect and text pools have theirs in presentation/fx_pool.h and
// text_pool.h). Pictures come from the image library by name; a missing one draws nothing
// (headless). Colours are the theme's at the moment of building.
//
//   FXPool* coinFX = MakeFXPool(root, "CoinPicupFX", 3, CoinPickupBurst());
//   FXPool* loseFX = MakeFXPool(root, "GameOverFX", 2, GameOverBurst());
//   FXPool* winFX = MakeFXPool(root, "FinishFX", 2, FinishBurst());
//   TextPool* texts = MakeTextPool(root, 6);
//   LavaScript* lava = MakeLava(root);
//   TutorController* tutor = MakeTutor(canvas);       // disabled, hint hidden
//   tutor->tutorTap->GetComponent<Button>()->onClick.Add([hud] { hud->FirstTapPressed(); });
#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace zz {

class LavaScript;
class TutorController;

// Sizes of the lava (units): its body hangs below the surface and covers the view's width; the
// node is the surface, where the body's mean wave line is drawn and the glow starts.
struct LavaSizes {
  static constexpr float kWidth = 20;
  static constexpr float kDepth = 40;
  static constexpr float kGlowHeight = 3;
  // The deadly area's top lies this far below the drawn surface: the ball dips into the waves
  // before it burns, never more than a couple of pixels.
  static constexpr float kAreaInset = 0.05f;
};
// The lava "Lava" under `parent` at its start height, coloured, with its deadly area (layer 10).
LavaScript* MakeLava(Node* parent);

// The hint under a UI canvas: a dimming overlay ("TutorSplash") and a tap target ("TutorTap",
// a Button with a tapping hand), both hidden; the controller is disabled until the game loop
// enables it.
TutorController* MakeTutor(Node* canvas);

}  // namespace zz
