#include "game/tutor_controller.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "game/game_controller.h"
#include "persistence/data_manager.h"

namespace zz {
namespace {
void SetTime(float scale) {
  Time::SetTimeScale(scale);
  Time::SetFixedDeltaTime(TutorController::kStepPerScale * scale);
}
void Show(Node* n, bool on) {
  if (n) n->SetActive(on);
}
}  // namespace

void TutorController::OnEnable() {
  maxTaps = DataManager::instance()->curLevel == 0 ? kFirstLevelTaps : kOtherLevelTaps;
}

void TutorController::Update() {
  t += Time::deltaTime();
  const bool falling = rb && rb->velocity().y < 0;
  if (t > kOpenAfter && !tutorActive) {
    if (falling) OpenTutor();
  } else if (t > kCloseAfter && tutorActive && falling) {
    CloseTutor();
  }
}

void TutorController::OpenTutor() {
  if (GameController* gc = GameController::instance.get())
    gc->gameState = GameController::GameState::Wait;
  tutorActive = true;
  // The 3 s self-close counts from the hint's opening. Counted from the last hint tap instead,
  // plain taps in play let it pass 3 s, and a falling ball then opened and closed the hint on
  // alternate frames, leaving the player no tap target to answer.
  t = 0;
  Show(tutorSplash, true);
  Show(tutorTap, true);
  SetTime(kSlowTimeScale);
}

void TutorController::CloseTutor() {
  tutorActive = false;
  SetTime(1);
  Show(tutorSplash, false);
  Show(tutorTap, false);
}

void TutorController::TutorPressed() {
  t = 0;
  tutorTaps += 1;
  if (tutorTaps >= maxTaps) SetEnabled(false);
  CloseTutor();
}

}  // namespace zz
