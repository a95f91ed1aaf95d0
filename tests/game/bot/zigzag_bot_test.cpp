// The built-in player: its foresight of the ball against the engine's own flight, what it does
// in each game state, and that it sees death coming.
#include "game/bot/zigzag_bot.h"

#include "game/floor.h"
#include "game/play_rig.h"

#include <gtest/gtest.h>

namespace zz::testing {
namespace {

using State = GameController::GameState;

class ZigzagBotTest : public PlayTest {};

// The bot's model of the rig's ball, and the ball's flight as it stands now.
struct Model {
  ZigzagBot::Ball ball;
  ZigzagBot::Flight flight;
};

Model ModelOf(PlayRig& rig) {
  Model m;
  m.ball.radius = PlayRig::kRadius;
  m.ball.triggerRadius = PlayRig::kTriggerRadius;
  m.ball.gravity = Physics2D::gravity().y * BallFeel::kGravityScale;
  m.ball.jump = {PlayerController::kJumpForceX * 0.02f / BallFeel::kMass,
                 BallFeel::kJumpForce.y * 0.02f / BallFeel::kMass};
  const Vec3 p = rig.ball->node()->position();
  m.flight.p = {p.x, p.y};
  m.flight.v = rig.body->velocity();
  m.flight.bestY = p.y;
  m.flight.nextStep = Time::fixedDeltaTime() * (1 - Engine::Get().interpolationAlpha());
  return m;
}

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
  auto [ball, f] = ModelOf(rig);
  f.dir = 1;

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

// A jump into the wedge between a wall and the underside of the slope above it. The engine meets
// whichever surface the ball reaches first: the slope sends it back down, the wall alone lets it
// climb along the slope. The foreseen flight must go the same way as the engine's.
TEST_F(ZigzagBotTest, AJumpIntoTheWedgeUnderASlopeGoesWhereTheEngineSends) {
  struct Case {
    const char* what;
    FloorSideType slope;
    int side;
    float y;  // the ball's height above the slope's floor line before the jump
    bool down;  // the engine sends it back down
  };
  const Case cases[] = {
      {"short slope, left, meets the slope", FloorSideType::UP_1, 0, -0.9f, true},
      {"short slope, right, meets the slope", FloorSideType::UP_1, 1, -0.9f, true},
      {"long slope, left, meets the slope", FloorSideType::UP_2_1, 0, -0.8f, true},
      {"short slope, right, pressed on the wall", FloorSideType::UP_1, 1, -1.0f, false},
      {"long slope, left, pressed on the wall", FloorSideType::UP_2_1, 0, -1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayRig rig({TestRow{.levelHeight = 40}}, 2);
    rig.Begin();
    rig.gc->gameState = State::Play;
    Floor* slope = nullptr;
    for (Floor* f : rig.gc->gameFloors)
      if (!slope || std::abs(f->posY - 5) < std::abs(slope->posY - 5)) slope = f;
    for (Floor* f : rig.gc->gameFloors) {
      f->sideTypes = {FloorSideType::Wall_0, FloorSideType::Wall_0};
      f->isSpike = {false, false};
      f->ApplyChanges();
    }
    slope->sideTypes[static_cast<size_t>(c.side)] = c.slope;
    slope->ApplyChanges();
    PlayRig::Frames(2);
    // Towards the wall and falling, a frame before the jump.
    const float toWall = c.side == 0 ? -1.0f : 1.0f;
    rig.ball->node()->SetPosition({toWall * 5.74f, slope->posY + c.y, 0});
    rig.body->SetIsKinematic(false);
    rig.body->SetVelocity({toWall * 12.5f, -6});
    rig.ball->jumpForce.x = toWall * PlayerController::kJumpForceX;
    PlayRig::Frames(1);

    BotWorld world;
    world.Capture(*rig.gc, -100, 100);
    auto [ball, f] = ModelOf(rig);
    ZigzagBot::Jump(f, ball);
    rig.ball->Jump();
    float worst = 0;
    for (int frame = 1; frame <= 12; ++frame) {
      PlayRig::Frames(1);
      ZigzagBot::Advance(f, static_cast<float>(frame) / 60.0f, ball, world);
      ASSERT_FALSE(f.dead);
      const Vec3 real = rig.ball->node()->position();
      worst = std::max(worst, std::max(std::abs(real.x - f.p.x), std::abs(real.y - f.p.y)));
    }
    EXPECT_EQ(rig.body->velocity().y < 0, c.down);
    EXPECT_EQ(f.v.y < 0, c.down);
    EXPECT_LT(worst, 0.2f);
  }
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
