// TutorController: the first level's tapping lesson. Each time the ball has passed the top of its
// jump and starts to fall, time nearly stops (0.02 of real speed, physics with it), the game
// loop waits for a tap and a hint with a tap target is shown; the tap (through the HUD's
// first-tap operation, which calls TutorPressed) makes the ball jump and lets time run again.
//
//   TutorController* tutor = MakeTutor(canvas, art);   // hidden hint, component disabled
//   tutor->rb = ballBody;
//   tutor->SetEnabled(dm->showTutor);                  // the game loop, in the first level
//   hud->tutorController = tutor;                      // the HUD's first tap: TutorPressed()
//
// While enabled it checks every frame, in any game state. Once `maxTaps` hint taps are counted
// (1000 in the first level, 1 elsewhere) it disables itself for the rest of the attempt.
#pragma once

#include "engine/core/component.h"

namespace zz {

class Node;
class Rigidbody2D;

class TutorController : public Component {
 public:
  // Time scale while the hint is shown, and the physics step that goes with it (0.02 x scale).
  static constexpr float kSlowTimeScale = 0.02f;
  static constexpr float kStepPerScale = 0.02f;
  // Scaled seconds after a tap before a fall opens the hint; after which a fall closes it.
  static constexpr float kOpenAfter = 0.3f;
  static constexpr float kCloseAfter = 3.0f;
  static constexpr int kFirstLevelTaps = 1000;
  static constexpr int kOtherLevelTaps = 1;

  Node* tutorSplash = nullptr;  // the hint's overlay
  Node* tutorTap = nullptr;     // the hint's tap target (a Button that calls the HUD's first tap)
  Rigidbody2D* rb = nullptr;    // the ball's body
  int tutorTaps = 0;            // hint taps since the component was made
  int maxTaps = 0;              // set when enabled
  float t = 0;                  // scaled seconds since the last tap
  bool tutorActive = false;     // a hint is shown

  // A tap on the first-tap button or the hint: counts it, closes the hint.
  void TutorPressed();
  // Shows the hint, sets the game loop waiting, slows time and physics.
  void OpenTutor();
  // Hides the hint, restores time and physics; leaves the game state alone.
  void CloseTutor();

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace zz
