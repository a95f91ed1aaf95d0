// Coin motion: a spin of 60 degrees a second clockwise, a sine drift between margins of 1 from
// the wall faces, the snake of a coin level (each coin 0.3 radians ahead of the one below), and
// the pull to the ball while the super ball is on (0.4 of the way each frame).
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "game/floor_side_type.h"
#include "game/game_controller.h"
#include "game/level_rig.h"
#include "game/obstacles/coin.h"
#include "game/templates/level_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zz {
namespace {

using testing::LevelRig;
using testing::TestRow;

constexpr float kFrame = 1.0f / 60;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kWall0 = static_cast<int>(FloorSideType::Wall_0);
constexpr int kWall1 = static_cast<int>(FloorSideType::Wall_1);
constexpr int kWall2 = static_cast<int>(FloorSideType::Wall_2);
constexpr int kUp1 = static_cast<int>(FloorSideType::UP_1);

class CoinMotionTest : public testing::EngineTest {
 protected:
  Coin* Placed(int sideL, int sideR, float y = 8, bool coinLevel = false) {
    Coin* c = CoinTemplate(LevelArt{})(nullptr)->GetComponent<Coin>();
    c->SetupCoin(y, coinLevel);
    c->PutObstacle(sideL, sideR, true);
    return c;
  }
};

TEST_F(CoinMotionTest, Tutorial_SpinAndDrift) {
  Coin* c = Placed(kWall1, kWall1);  // wall faces 4.26 from the centre
  for (int f = 0; f < 60; ++f) c->Upd(kFrame);  // what the game loop does every frame
  EXPECT_NEAR(c->rot.z, -60, 1e-3f);           // one second: 60 degrees clockwise
  EXPECT_NEAR(c->node()->localEulerAngles().z, -60, 1e-3f);
  EXPECT_GE(c->node()->position().x, -3.26f);  // within a margin of 1 from each face
  EXPECT_LE(c->node()->position().x, 3.26f);
  EXPECT_FLOAT_EQ(c->node()->position().y, 8);
}

TEST_F(CoinMotionTest, TheDriftStaysWithinOneUnitOfEachWallFace) {
  struct Case {
    int sideL, sideR;
    float left, right;
  };
  const Case cases[] = {
      {kWall1, kWall1, -3.26f, 3.26f},
      {kWall0, kWall0, -5.17f, 5.17f},
      {kWall0, kWall2, -5.17f, 0.51f},
      {kWall2, kUp1, -0.51f, 4.08f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.sideL << "/" << k.sideR);
    Coin* c = Placed(k.sideL, k.sideR);
    EXPECT_FLOAT_EQ(c->leftPointX, k.left);
    EXPECT_FLOAT_EQ(c->rightPointX, k.right);
    // Its random place lies within the drift, and the drift's phase starts from it.
    const float x0 = c->node()->position().x;
    EXPECT_GE(x0, k.left);
    EXPECT_LE(x0, k.right);
    EXPECT_FLOAT_EQ(c->posXRegular, x0);
    float lo = 100, hi = -100;
    for (int f = 0; f < 60 * 13; ++f) {  // a period is 2 pi / 0.5, about 12.6 s
      c->Upd(kFrame);
      lo = std::min(lo, c->node()->position().x);
      hi = std::max(hi, c->node()->position().x);
    }
    EXPECT_NEAR(lo, k.left, 1e-3f);
    EXPECT_NEAR(hi, k.right, 1e-3f);
  }
}

TEST_F(CoinMotionTest, ThePhaseDecidesThePlace) {
  struct Case {
    float phase;
    float share;  // of the way from the right limit to the left one
  };
  // sin -1 puts it on the right limit, +1 on the left, 0 midway.
  const Case cases[] = {{-kPi / 2, 0}, {kPi / 2, 1}, {0, 0.5f}, {kPi, 0.5f}, {kPi / 6, 0.75f}};
  for (bool coinLevel : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(::testing::Message() << coinLevel << " " << k.phase);
      Coin* c = Placed(kWall1, kWall1, 8, coinLevel);
      (coinLevel ? c->posX : c->posXRegular) = k.phase;
      c->Upd(0);
      EXPECT_NEAR(c->node()->position().x, 3.26f - 6.52f * k.share, 1e-4f);
    }
  }
}

TEST_F(CoinMotionTest, ACoinLevelRunsOneSnake) {
  TestRow row;
  row.coinLevel = true;
  row.levelHeight = 30;
  LevelRig rig({row});
  ASSERT_TRUE(rig.gc->BuildLevel(0));
  rig.BuildTo(8);  // the first floors above the start stack carry the coins
  std::vector<Coin*> coins;
  for (Obstacle* o : rig.gc->obstacles)
    if (auto* c = dynamic_cast<Coin*>(o); c && c->active) coins.push_back(c);
  ASSERT_GE(coins.size(), 5u);
  std::sort(coins.begin(), coins.end(), [](Coin* a, Coin* b) { return a->posY < b->posY; });
  for (size_t n = 0; n < coins.size(); ++n) {
    EXPECT_TRUE(coins[n]->coinLevel);
    // The n-th coin runs 0.3 n radians ahead of the lowest one.
    EXPECT_NEAR(coins[n]->posX - coins[0]->posX, 0.3f * static_cast<float>(n), 1e-4f) << n;
  }
  for (int f = 0; f < 300; ++f)
    for (Coin* c : coins) c->Upd(kFrame);
  for (size_t n = 1; n < coins.size(); ++n)
    EXPECT_NEAR(coins[n]->posX - coins[n - 1]->posX, 0.3f, 1e-4f);  // the chain keeps its shape
}

TEST_F(CoinMotionTest, ThePullCoversFourTenthsOfTheWayEachFrame) {
  struct Case {
    int frames;
    float left;  // share of the distance still to go
  };
  const Case cases[] = {{1, 0.6f}, {2, 0.36f}, {5, 0.07776f}, {10, 0.0060466f}};
  for (const Case& k : cases) {
    Coin* c = Placed(kWall0, kWall0, 0);
    Node* ball = Node::Create("Ball");
    ball->SetPosition({2, 5, 0});
    const Vec3 start = c->node()->position();
    c->playerTr = ball;
    c->magnitToPlayer = true;
    for (int f = 0; f < k.frames; ++f) c->Upd(kFrame);
    const float dist = (ball->position() - c->node()->position()).Length();
    EXPECT_NEAR(dist / (ball->position() - start).Length(), k.left, 1e-4f) << k.frames;
    EXPECT_NEAR(c->rot.z, -60 * kFrame * static_cast<float>(k.frames), 1e-4f);  // still spins
  }
}

TEST_F(CoinMotionTest, APulledCoinFollowsAMovingBallAndNoLongerDrifts) {
  Coin* c = Placed(kWall0, kWall0, 0);
  Node* ball = Node::Create("Ball");
  c->playerTr = ball;
  c->magnitToPlayer = true;
  const float phase = c->posXRegular;
  for (int f = 0; f < 30; ++f) {
    ball->SetPosition({0, 0.1f * static_cast<float>(f), 0});
    c->Upd(kFrame);
  }
  EXPECT_FLOAT_EQ(c->posXRegular, phase);
  EXPECT_NEAR(c->node()->position().y, 2.9f, 0.2f);  // a frame or so behind the ball
  EXPECT_NEAR(c->node()->position().x, 0, 1e-3f);

  // Placed again it drifts as a fresh coin.
  c->SetupCoin(30, false);
  c->PutObstacle(kWall0, kWall0, true);
  EXPECT_FALSE(c->magnitToPlayer);
}

TEST_F(CoinMotionTest, PickedItWaitsOutOfTheColumnAtItsHeight) {
  Coin* c = Placed(kWall1, kWall1, 12);
  c->PickCoin();
  EXPECT_FALSE(c->active);
  EXPECT_FALSE(c->parts->activeSelf());
  EXPECT_EQ(c->node()->position(), (Vec3{100, 12, 0}));
  c->SetupCoin(20, false);
  c->PutObstacle(kWall1, kWall1, true);
  EXPECT_TRUE(c->active);
  EXPECT_TRUE(c->parts->activeSelf());
  EXPECT_LE(std::fabs(c->node()->position().x), 3.26f);
}

}  // namespace
}  // namespace zz
