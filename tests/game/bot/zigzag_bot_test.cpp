// The built-in player: its foresight of the ball against the engine's own flight, what it does
// in each game state, and that it sees death coming.
#include "game/bot/zigzag_bot.h"

#include "game/play_rig.h"

#include <gtest/gtest.h>

namespace zz::testing {
namespace {

using State = GameController::GameState;

class ZigzagBotTest : public PlayTest {};

TEST_F(ZigzagBotTest, Tutorial_TheBotStartsTheLevelAndClimbs) {
  PlayRig rig({TestRow{.levelHeight = 40}}, 2);
  rig.Begin();
  ZigzagBot bot;
  // The bot's answer comes before each frame; a tap on the waiting ball is the first tap.
  ASSERT_TRUE(bot.WantsTap(*rig.gc));
  rig.gc->FirstTap();
  for (int frame = 0; frame < 240; ++frame) {
    if (bot.WantsTap(*rig.gc)) PlayRig::Touch();  // a touch spans two frames
    else PlayRig::Frames(1);
  }
  EXPECT_NE(rig.gc->gameState, State::GameOver);
  EXPECT_GT(rig.gc->maxCameraPosY, 15);
  EXPECT_GT(bot.taps(), 5u);
}

// The foreseen flight of a jump and the engine's own, side by side in an open column.
TEST_F(ZigzagBotTest, ItsModelFliesTheBallAsTheEngineDoes) {
  PlayRig rig({TestRow{.levelHeight = 40}}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  rig.body->SetIsKinematic(false);
  PlayRig::Frames(3);

  BotWorld world;
  world.Capture(*rig.gc, -100, 100);
  ZigzagBot::Ball ball;
  ball.radius = PlayRig::kRadius;
  ball.triggerRadius = PlayRig::kTriggerRadius;
  ball.gravity = Physics2D::gravity().y * BallFeel::kGravityScale;
  ball.jump = {PlayerController::kJumpForceX * 0.02f / BallFeel::kMass, BallFeel::kJumpForce.y * 0.02f / BallFeel::kMass};
  ZigzagBot::Flight f;
  const Vec3 p = rig.ball->node()->position();
  f.p = {p.x, p.y};
  f.v = rig.body->velocity();
  f.dir = 1;
  f.bestY = p.y;
  f.nextStep = Time::fixedDeltaTime() * (1 - Engine::Get().interpolationAlpha());

  // The jump comes in the coming frame's update.
  rig.ball->jumpForce.x = PlayerController::kJumpForceX;
  rig.body->SetVelocity({0, 0});
  f.v = {0, 0};
  PlayRig::Frames(1);
  ZigzagBot::Advance(f, 1.0f / 60.0f, ball, world);
  rig.ball->Jump();
  ZigzagBot::Jump(f, ball);
  float worst = 0;
  for (int frame = 2; frame <= 50; ++frame) {  // past a bounce off the right wall
    PlayRig::Frames(1);
    ZigzagBot::Advance(f, static_cast<float>(frame) / 60.0f, ball, world);
    ASSERT_FALSE(f.dead);
    const Vec3 real = rig.ball->node()->position();
    worst = std::max(worst, std::max(std::abs(real.x - f.p.x), std::abs(real.y - f.p.y)));
  }
  EXPECT_LT(worst, 0.05f);
}

// It plans when something changes, not every frame, and climbs all the same.
TEST_F(ZigzagBotTest, ItPlansOnChangesNotEveryFrame) {
  PlayRig rig({TestRow{.levelHeight = 60, .platform = 1, .staticPercent = 50, .movePercent = 50}}, 2);
  rig.Begin();
  ZigzagBot bot;
  ASSERT_TRUE(bot.WantsTap(*rig.gc));
  rig.gc->FirstTap();
  for (int frame = 0; frame < 600 && rig.gc->gameState != State::GameOver; ++frame) {
    if (bot.WantsTap(*rig.gc)) PlayRig::Touch();
    else PlayRig::Frames(1);
  }
  EXPECT_NE(rig.gc->gameState, State::GameOver);
  EXPECT_GT(rig.gc->maxCameraPosY, 40);
  // A plan after every tap, and a few more for bounces, new floors and platforms.
  EXPECT_GE(bot.plans(), bot.taps());
  EXPECT_LT(bot.plans() * 4, bot.decisions());
}

TEST_F(ZigzagBotTest, ItForeseesTheLava) {
  PlayRig rig({TestRow{.levelHeight = 40}}, 2);
  rig.Begin();
  BotWorld world;
  world.Capture(*rig.gc, -100, 100);
  ZigzagBot::Ball ball;
  ZigzagBot::Flight f;
  f.p = {0, 0};
  f.bestY = 0;
  ZigzagBot::Advance(f, 2, ball, world);  // no tap: the ball drops into the lava below
  EXPECT_TRUE(f.dead);
  EXPECT_LT(f.t, 1.0f);
}

TEST_F(ZigzagBotTest, ItDoesNotTapWhileTheAttemptIsOverOrTheBallIsOnItsWay) {
  PlayRig rig({TestRow{.levelHeight = 40}}, 2);
  rig.Begin();
  ZigzagBot bot;
  rig.gc->FirstTap();
  PlayRig::Frames(2);  // the first tap's 0.1 s: touches do nothing yet
  EXPECT_FALSE(bot.WantsTap(*rig.gc));
  rig.gc->PlayerGameOver();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(bot.WantsTap(*rig.gc));
}

TEST_F(ZigzagBotTest, WithTheTutorialOnItJumpsOnlyFromTheHints) {
  PlayRig rig({TestRow{.levelHeight = 40}}, 0);
  rig.dm->showTutor = true;
  rig.Begin();
  ASSERT_TRUE(rig.tutor->enabled());
  ZigzagBot bot;
  EXPECT_TRUE(bot.WantsTap(*rig.gc));  // the first tap
  rig.gc->FirstTap();
  rig.tutor->TutorPressed();
  int tapsInPlay = 0;
  for (int i = 0; i < 25 && !rig.tutor->tutorActive; ++i) {
    tapsInPlay += bot.WantsTap(*rig.gc);
    PlayRig::Frames(1);
  }
  EXPECT_EQ(tapsInPlay, 0);
  while (!rig.tutor->tutorActive) PlayRig::Frames(1);
  bool tapped = false;
  for (int i = 0; i < 3000 && !tapped; ++i) {
    tapped = bot.WantsTap(*rig.gc);
    if (!tapped) PlayRig::Frames(1);
  }
  EXPECT_TRUE(tapped);  // it answers the hint
}

}  // namespace
}  // namespace zz::testing
