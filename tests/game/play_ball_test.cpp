// The ball: each jump replaces its motion in the direction it moves, a frozen ball keeps its
// direction for the next jump, and its contacts reach the game loop by the other object's layer.
#include "engine/physics/collision2d.h"
#include "game/obstacles/coin.h"
#include "game/play_rig.h"

#include <gtest/gtest.h>

namespace zz::testing {
namespace {

using State = GameController::GameState;

class PlayBallTest : public PlayTest {
 protected:
  // A collider on `layer` for the ball to meet.
  Collider2D* Other(int layer, bool trigger, Node* parent = nullptr) {
    Node* n = Node::Create("Other", parent);
    n->SetLayer(layer);
    n->SetPosition({100, 500, 0});
    CircleCollider2D* c = n->AddComponent<CircleCollider2D>();
    c->SetIsTrigger(trigger);
    return c;
  }
  static Collision2D Hit(Collider2D* other, int contacts, Vec2 point = {}) {
    Collision2D c;
    c.collider = other;
    c.node = other->node();
    c.contactCount = contacts;
    c.contacts[0].point = point;
    return c;
  }
};

TEST_F(PlayBallTest, Tutorial_AJumpReplacesTheMotion) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.body->SetIsKinematic(false);
  rig.body->SetVelocity({3, -20});  // falling fast to the right
  rig.ball->Jump();
  rig.Frames(2);  // the force acts over the next physics step
  const float step = Time::fixedDeltaTime();
  EXPECT_NEAR(rig.body->velocity().x, PlayerController::kJumpForceX * step / BallFeel::kMass, 0.01f);
  EXPECT_GT(rig.body->velocity().y, 0.8f * BallFeel::kJumpForce.y * step / BallFeel::kMass);
}

struct JumpCase {
  float vx;
  float forceX;  // jumpForce.x after the jump
  float spin;    // angular velocity, degrees per second
};

class JumpDirection : public PlayBallTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpDirection, FollowsTheSidewaysSpeed) {
  const JumpCase c = GetParam();
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.body->SetIsKinematic(false);
  rig.ball->jumpForce.x = -PlayerController::kJumpForceX;  // the last jump went left
  rig.body->SetAngularVelocity(123);
  rig.body->SetVelocity({c.vx, 1});
  rig.ball->Jump();
  EXPECT_EQ(rig.ball->jumpForce.x, c.forceX);
  EXPECT_FLOAT_EQ(rig.body->angularVelocity(), c.spin);
  EXPECT_EQ(rig.body->velocity(), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(rig.ball->jumpForce.y, BallFeel::kJumpForce.y);
}

INSTANTIATE_TEST_SUITE_P(Sideways, JumpDirection,
                         ::testing::Values(JumpCase{4, 50, -2000}, JumpCase{-4, -50, 2000},
                                           JumpCase{0, -50, 123}));  // at rest: as before

TEST_F(PlayBallTest, AFrozenBallJumpsOnTheWayItWent) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.body->SetIsKinematic(false);
  rig.ball->jumpForce.x = PlayerController::kJumpForceX;
  rig.body->SetVelocity({-3, 5});
  rig.ball->Freeze();
  EXPECT_TRUE(rig.body->isKinematic());
  EXPECT_EQ(rig.body->velocity(), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(rig.ball->velocityX, -3);
  rig.ball->Jump();
  EXPECT_EQ(rig.ball->jumpForce.x, -PlayerController::kJumpForceX);
  EXPECT_FLOAT_EQ(rig.ball->velocityX, 0);
  EXPECT_FALSE(rig.body->isKinematic());
}

TEST_F(PlayBallTest, GameOverHoldsTheBallAndUnPoisonRestoresItsLook) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.body->SetIsKinematic(false);
  rig.body->SetVelocity({5, 5});
  rig.body->SetAngularVelocity(300);
  rig.ball->GameOver();
  EXPECT_TRUE(rig.body->isKinematic());
  EXPECT_EQ(rig.body->velocity(), (Vec2{0, 0}));
  EXPECT_EQ(rig.body->angularVelocity(), 0);
  rig.ball->sr->color = {1, 0, 0, 0.3f};
  rig.ball->sr->SetEnabled(false);
  rig.ball->node()->SetLocalEulerAngles({0, 0, 77});
  rig.ball->UnPoison();
  EXPECT_EQ(rig.ball->sr->color, Color::White());
  EXPECT_TRUE(rig.ball->sr->enabled());
  EXPECT_EQ(rig.ball->node()->localEulerAngles(), (Vec3{0, 0, 0}));
}

// What a trigger area of each layer does to the ball, with and without the super ball.
struct TriggerCase {
  int layer;
  bool superBall;
  State after;
  bool superBallAfter;
  int coins;
};

class TriggerByLayer : public PlayBallTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerByLayer, ReachesTheGameLoop) {
  const TriggerCase c = GetParam();
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  rig.gc->superBall = c.superBall;
  Collider2D* other = nullptr;
  if (c.layer == Layers::Coin) {
    // A coin of the pool.
    for (Obstacle* o : rig.gc->obstacles)
      if (o->obstacleType == ObstacleType::Coin) {
        other = o->node()->GetComponent<CircleCollider2D>();
        break;
      }
  } else {
    other = Other(c.layer, true);
  }
  ASSERT_NE(other, nullptr);
  rig.ball->OnTriggerEnter2D(*other);
  EXPECT_EQ(rig.gc->gameState, c.after);
  EXPECT_EQ(rig.gc->superBall, c.superBallAfter);
  EXPECT_EQ(rig.gc->levelCoins, c.coins);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, TriggerByLayer,
    ::testing::Values(TriggerCase{Layers::Spikes, false, State::GameOver, false, 0},
                      TriggerCase{Layers::Spikes, true, State::Play, false, 0},  // the shield goes
                      TriggerCase{Layers::Coin, false, State::Play, false, 1},
                      TriggerCase{Layers::Coin, true, State::Play, true, 2},
                      TriggerCase{Layers::Finish, false, State::GameOver, false, 0},
                      TriggerCase{Layers::Platform, false, State::Play, false, 0},
                      TriggerCase{0, false, State::Play, false, 0}));

TEST_F(PlayBallTest, ASpikeAreaDuringTheSuperBallCostsTheShieldAndJumps) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  rig.gc->superBall = true;
  rig.body->SetIsKinematic(false);
  rig.body->SetVelocity({2, -9});
  rig.ball->OnTriggerEnter2D(*Other(Layers::Spikes, true));
  EXPECT_EQ(rig.body->velocity(), (Vec2{0, 0}));  // the extra jump: motion cleared, force added
  rig.Frames(2);
  EXPECT_GT(rig.body->velocity().y, 0);
  rig.ball->OnTriggerEnter2D(*Other(Layers::Spikes, true));  // the next one is a loss
  EXPECT_EQ(rig.gc->gameState, State::GameOver);
}

TEST_F(PlayBallTest, TheMagnetAreaPullsItsCoinOnlyDuringTheSuperBall) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  Coin* coin = nullptr;
  for (Obstacle* o : rig.gc->obstacles)
    if ((coin = dynamic_cast<Coin*>(o))) break;
  ASSERT_NE(coin, nullptr);
  Node* magnet = coin->node()->Find("Magnet");
  ASSERT_NE(magnet, nullptr);
  Collider2D* area = magnet->GetComponent<CircleCollider2D>();
  rig.ball->OnTriggerEnter2D(*area);
  EXPECT_FALSE(coin->magnitToPlayer);
  rig.gc->superBall = true;
  rig.ball->OnTriggerEnter2D(*area);
  EXPECT_TRUE(coin->magnitToPlayer);
  EXPECT_EQ(coin->playerTr, rig.ball->node());
}

// What a solid collision of each layer does.
struct CollisionCase {
  int layer;
  int contacts;
  bool superBall;
  bool wallTouch;  // the background flashes, the dust moves
  State after;
};

class CollisionByLayer : public PlayBallTest, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionByLayer, ReachesTheGameLoop) {
  const CollisionCase c = GetParam();
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  rig.gc->superBall = c.superBall;
  rig.ball->OnCollisionEnter2D(Hit(Other(c.layer, false), c.contacts, {3, 4}));
  EXPECT_EQ(rig.gc->BgMatFlash == 1, c.wallTouch);
  EXPECT_EQ(rig.gc->dustParts->node()->position() == (Vec3{3, 4, 0}), c.wallTouch);
  EXPECT_EQ(rig.gc->gameState, c.after);
  EXPECT_FALSE(rig.gc->superBall);
}

INSTANTIATE_TEST_SUITE_P(Layers, CollisionByLayer,
                         ::testing::Values(CollisionCase{Layers::Platform, 1, false, true, State::Play},
                                           CollisionCase{Layers::Platform, 0, false, false, State::Play},
                                           CollisionCase{Layers::Spikes, 1, false, false, State::GameOver},
                                           CollisionCase{Layers::Spikes, 1, true, false, State::Play},
                                           CollisionCase{Layers::Coin, 1, false, false, State::Play}));

TEST_F(PlayBallTest, ARealWallBouncesTheBallBackAndIsReported) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.gc->FirstTap();  // the first jump goes right (the scene's force)
  float maxX = -100;
  // The flash starts at 1 on the touch and fades in the same frame's step.
  for (int i = 0; i < 90 && rig.gc->BgMatFlash < 0.9f; ++i) {
    rig.Frames(1);
    maxX = std::max(maxX, rig.ball->node()->position().x);
  }
  EXPECT_GT(rig.gc->BgMatFlash, 0.9f);  // the wall was touched
  EXPECT_NEAR(maxX, 6.17f - PlayRig::kRadius, 0.3f);
  rig.Frames(3);
  EXPECT_LT(rig.body->velocity().x, 0);  // and sent back
}

}  // namespace
}  // namespace zz::testing
