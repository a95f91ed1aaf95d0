// The game loop of an attempt: the set-up, the first tap and the play state, touches, the camera
// and the fall-out, floor recycling, the switch signal, the lava, the background flash and the
// pause on a focus loss.
#include "engine/input/screen.h"
#include "engine/render/material.h"
#include "game/floor.h"
#include "game/game_params.h"
#include "game/play_rig.h"

#include <gtest/gtest.h>

namespace zz::testing {
namespace {

using State = GameController::GameState;

TestRow Plain(int height = 30) { return TestRow{.levelHeight = height}; }

class PlayLoopTest : public PlayTest {};

TEST_F(PlayLoopTest, Tutorial_FromTheFirstTapToPlay) {
  PlayRig rig({Plain()}, 3);
  rig.Begin();  // the scene's first frame: the level is set up and waits for the first tap
  EXPECT_EQ(rig.gc->gameState, State::Wait);
  EXPECT_EQ(rig.gc->gameFloors.size(), 19u);
  EXPECT_EQ(rig.cover.calls, "JO");  // covered at once, then opened with its animation
  EXPECT_FLOAT_EQ(rig.gc->gameLava->newPos.y, LavaScript::kStartY);

  rig.gc->FirstTap();  // the HUD's first-tap button
  EXPECT_FALSE(rig.firstTap->activeSelf());
  EXPECT_FALSE(rig.body->isKinematic());
  rig.Run(0.1f);
  rig.Frames(1);
  EXPECT_EQ(rig.gc->gameState, State::Play);

  rig.Run(0.5f);  // the ball climbs, the camera with it, the lava rises
  EXPECT_GT(rig.ball->node()->position().y, 2);
  EXPECT_GT(rig.rig->position().y, 1);
  EXPECT_GT(rig.gc->gameLava->newPos.y, LavaScript::kStartY);
  ASSERT_FALSE(rig.hud.progress.empty());
  EXPECT_NEAR(rig.hud.progress.back(), rig.ball->node()->position().y / rig.gc->floorOffset, 0.02f);
}

struct FirstLevelCase {
  int curLevel;
  bool showTutor;
  size_t floors;
  bool tutorEnabled;
  int extraFloors;  // in floorOffset
};

class FirstLevel : public PlayLoopTest, public ::testing::WithParamInterface<FirstLevelCase> {};

TEST_P(FirstLevel, RingTutorialAndTop) {
  const FirstLevelCase c = GetParam();
  PlayRig rig({Plain(15)}, c.curLevel);
  rig.dm->showTutor = c.showTutor;
  rig.Begin();
  EXPECT_EQ(rig.gc->gameFloors.size(), c.floors);
  EXPECT_EQ(rig.tutor->enabled(), c.tutorEnabled);
  // Stored false once the first level starts; other levels leave it.
  EXPECT_EQ(static_cast<bool>(rig.dm->showTutor), c.curLevel == 0 ? false : c.showTutor);
  EXPECT_FLOAT_EQ(rig.gc->floorOffset, static_cast<float>(15 + c.extraFloors) * GameParams::floorHeigth);
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstLevel,
                         ::testing::Values(FirstLevelCase{0, true, 25, true, 11},
                                           FirstLevelCase{0, false, 25, false, 11},
                                           FirstLevelCase{4, true, 19, false, 5}));

struct AspectCase {
  int width, height;
  float cameraH;
};

class CameraSize : public PlayLoopTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(CameraSize, FollowsTheScreenShape) {
  const AspectCase c = GetParam();
  Screen::SetSize(c.width, c.height);
  PlayRig rig({Plain()}, 2);
  rig.Begin();
  EXPECT_FLOAT_EQ(rig.gc->cameraH, c.cameraH);
  rig.gc->FirstTap();
  rig.Run(1.2f);  // the first tap opens the camera out to the play size
  EXPECT_NEAR(rig.camera->orthographicSize, c.cameraH, 0.05f);
  Screen::Reset();
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraSize,
                         ::testing::Values(AspectCase{1080, 2340, 15.3f},   // 9 : 19.5
                                           AspectCase{1080, 1920, 12.5f},   // 9 : 16
                                           AspectCase{1920, 1080, 12.5f}));  // wide

// The ball held at a height while the camera looks on: losses happen below 2 x cameraH under
// the highest lock.
struct FallCase {
  float to;
  bool lost;
};

class FallOut : public PlayLoopTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallOut, BelowTwiceTheViewUnderTheBestHeight) {
  PlayRig rig({Plain(60)}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  rig.BallAt({0, 100, 0});
  EXPECT_FLOAT_EQ(rig.gc->maxCameraPosY, 100);
  rig.BallAt({0, GetParam().to, 0});
  EXPECT_EQ(rig.gc->gameState == State::GameOver, GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(Heights, FallOut,
                         ::testing::Values(FallCase{90, false}, FallCase{75.05f, false}, FallCase{74.95f, true},
                                           FallCase{-20, true}));

TEST_F(PlayLoopTest, ABallThatClimbsAgainIsLockedOnAgain) {
  PlayRig rig({Plain(60)}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  rig.BallAt({0, 100, 0});
  rig.BallAt({0, 90, 0});
  EXPECT_FLOAT_EQ(rig.gc->newCameraPos.y, 95);  // half way between the ball and its best
  rig.BallAt({0, 94.9f, 0});
  EXPECT_FLOAT_EQ(rig.gc->maxCameraPosY, 100);  // still below the target of the frame before
  rig.BallAt({0, 97.5f, 0});
  EXPECT_FLOAT_EQ(rig.gc->maxCameraPosY, 97.5f);  // passed it: locked on again
  EXPECT_FLOAT_EQ(rig.gc->newCameraPos.y, 97.5f);
}

TEST_F(PlayLoopTest, TouchesJumpOnlyInPlayAndNotInTheFirstTapsDelay) {
  PlayRig rig({Plain()}, 2);
  rig.Begin();
  PlayRig::Touch();  // waiting for the first tap: a touch is not a jump
  EXPECT_TRUE(rig.body->isKinematic());

  rig.gc->FirstTap();
  rig.Frames(3);
  const float vy = rig.body->velocity().y;
  PlayRig::Touch();  // within the 0.1 s after the first tap
  EXPECT_LT(rig.body->velocity().y, vy);  // still slowing down: no second jump

  rig.Run(0.15f);
  const float before = rig.body->velocity().y;
  PlayRig::Touch();
  EXPECT_GT(rig.body->velocity().y, before + 1);  // now it jumps
}

TEST_F(PlayLoopTest, ATapActsInTheFirstPhysicsStepAfterTheInputPoll) {
  PlayRig rig({Plain()}, 2);
  rig.Begin();
  rig.gc->FirstTap();
  rig.Run(0.15f);
  Engine& engine = Engine::Get();
  float jumpSpeed = 0;  // the upward speed a jump leaves after its step
  int stepless = 0;
  // A tap every 25 frames (1 more than whole tenths of a second, where steps and frames meet),
  // so six taps press in every place a frame takes among the steps, one of them with no step.
  int waited = 0;
  for (int tap = 0; tap < 6; ++tap) {
    rig.Frames(24 - waited);
    ASSERT_LT(rig.body->velocity().y, 5.0f) << "tap " << tap << ": the last jump has slowed down";
    InputSystem::Get().InjectPointerDown(10, 10);
    rig.Frames(1);
    waited = 0;
    if (engine.lastFixedSteps() == 0) {
      ++stepless;
      rig.Frames(1);  // no step in the tap's frame: the next frame's first one
      waited = 1;
    }
    const float vy = rig.body->velocity().y;
    if (tap == 0) jumpSpeed = vy;
    EXPECT_GT(vy, 10.0f) << "tap " << tap;
    EXPECT_NEAR(vy, jumpSpeed, 0.01f) << "tap " << tap << ": the jump took one step, not more";
    InputSystem::Get().InjectPointerUp(10, 10);
  }
  EXPECT_EQ(stepless, 1);
}

TEST_F(PlayLoopTest, ALossInTheFirstTapsDelayIsNotTurnedIntoPlay) {
  PlayRig rig({Plain()}, 2);
  rig.Begin();
  rig.gc->FirstTap();
  rig.Frames(2);
  rig.gc->PlayerGameOver();
  rig.Run(0.2f);
  EXPECT_EQ(rig.gc->gameState, State::GameOver);
}

TEST_F(PlayLoopTest, AtMostOneFloorMovesToTheTopEachFrame) {
  PlayRig rig({Plain(80)}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  rig.BallAt({0, 60, 0});  // far above: many floors are 35 below the camera target
  int built = rig.gc->curMaxFloors;
  for (int i = 0; i < 5; ++i) {
    PlayRig::Frames(1);
    EXPECT_EQ(rig.gc->curMaxFloors, built + 1);
    built = rig.gc->curMaxFloors;
  }
}

TEST_F(PlayLoopTest, TheSwitchSignalComesEveryFiveSecondsInEveryState) {
  TestRow row = Plain(40);
  row.switcherSide = true;
  PlayRig rig({row}, 2);
  rig.Begin();
  rig.gc->PlayerGameOver();  // recycling and signals go on after the attempt ended
  rig.gc->gameFloors[3]->isSwitcher = {true, false};
  rig.Run(4.9f);
  EXPECT_FALSE(rig.gc->gameFloors[3]->switchSequenceRunning());
  rig.Run(0.2f);
  EXPECT_TRUE(rig.gc->gameFloors[3]->switchSequenceRunning());
  EXPECT_LT(rig.gc->floorsTime, 0.2f);
}

TEST_F(PlayLoopTest, TheLavaRisesOnlyInPlay) {
  PlayRig rig({Plain()}, 2);
  rig.Begin();
  rig.Run(1);
  EXPECT_FLOAT_EQ(rig.gc->gameLava->newPos.y, LavaScript::kStartY);
  EXPECT_FLOAT_EQ(rig.gc->gameLava->speed, GameParams::lavaSpeed[0]);
  rig.gc->gameState = State::Play;
  rig.body->SetIsKinematic(true);  // the ball held where it is, so the camera stays
  rig.Run(1);
  EXPECT_NEAR(rig.gc->gameLava->newPos.y, LavaScript::kStartY + GameParams::lavaSpeed[0], 0.06f);
}

TEST_F(PlayLoopTest, AWallTouchFlashesTheBackgroundForHalfASecond) {
  PlayRig rig({Plain()}, 2);
  Material bg("Background", "bg");
  rig.gc->BgMat = &bg;
  rig.gc->BgMatFlash = 0.25f;
  rig.Begin();
  // The scene's value, written at set-up, and already fading in that first frame.
  EXPECT_FLOAT_EQ(bg.GetFloat("_Flash"), 0.25f - 2.0f / 60.0f);
  rig.gc->TouchWall({1, 2, 0});
  EXPECT_EQ(rig.gc->dustParts->node()->position(), (Vec3{1, 2, 0}));
  rig.Run(0.25f);
  EXPECT_NEAR(bg.GetFloat("_Flash"), 0.5f, 0.04f);
  rig.Run(0.3f);
  EXPECT_LE(bg.GetFloat("_Flash"), 0.0f);
  const float last = bg.GetFloat("_Flash");
  rig.Run(0.3f);
  EXPECT_EQ(bg.GetFloat("_Flash"), last);  // nothing written once it is out
}

TEST_F(PlayLoopTest, LosingFocusPausesAndTheNextTapGoesOnTheSameWay) {
  PlayRig rig({Plain()}, 2);
  rig.Begin();
  rig.gc->FirstTap();
  rig.Run(0.3f);
  rig.body->SetVelocity({-3, 2});
  Time::SetTimeScale(0.02f);
  Engine::Get().SetApplicationFocus(false);
  EXPECT_EQ(rig.gc->gameState, State::Wait);
  EXPECT_TRUE(rig.firstTap->activeSelf());
  EXPECT_TRUE(rig.body->isKinematic());
  EXPECT_FLOAT_EQ(rig.ball->velocityX, -3);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  Engine::Get().SetApplicationFocus(true);
  EXPECT_EQ(rig.gc->gameState, State::Wait);  // regaining focus does nothing

  rig.gc->FirstTap();
  rig.Frames(2);
  EXPECT_LT(rig.body->velocity().x, 0);  // to the left, as it was going
  EXPECT_EQ(rig.ball->jumpForce.x, -PlayerController::kJumpForceX);
}

TEST_F(PlayLoopTest, FocusLossAfterTheEndChangesNothing) {
  PlayRig rig({Plain()}, 2);
  rig.Begin();
  rig.gc->FirstTap();
  rig.Run(0.2f);
  rig.gc->PlayerGameOver();
  Engine::Get().SetApplicationFocus(false);
  EXPECT_EQ(rig.gc->gameState, State::GameOver);
  EXPECT_FALSE(rig.firstTap->activeSelf());
  EXPECT_FLOAT_EQ(rig.ball->velocityX, 0);
}

}  // namespace
}  // namespace zz::testing
