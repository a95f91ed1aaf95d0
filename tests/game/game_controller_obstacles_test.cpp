// The choice of a floor's obstacle: weight shifts, refusals by the walls, the countdown, the
// pool running out; and each kind's placement on the floor.
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "game/floor.h"
#include "game/game_controller.h"
#include "game/game_params.h"
#include "game/level_rig.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/laser.h"
#include "game/obstacles/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace zz {
namespace {

using T = FloorSideType;
using testing::LevelRig;
using testing::TestRow;
using testing::SeedWhere;

// The kinds' weights are the arguments. With staticPercent at 100, platforms come out static
// unless a test changes the percentages afterwards.
TestRow Mix(float c, float l, float p, int hardLevel = 1) {
  TestRow r;
  r.toLevel = 1000;
  r.hardLevel = hardLevel;
  r.levelHeight = 40;
  r.cannon = c;
  r.laser = l;
  r.platform = p;
  r.staticPercent = 100;
  return r;
}

// Each test calls Rig first, may then seed the draw with DrawBetween, lets the controller choose
// or put an obstacle, and looks the result up with Placed. `gc` points into `rig`, so a second
// call of Rig replaces the controller, and obstacle pointers from the earlier rig must not be used
// after it.
class ObstacleChoiceTest : public testing::EngineTest {
 protected:
  // A rig whose floor to build has the given walls, the countdown run out.
  void Rig(const TestRow& row, T left = T::Wall_0, T right = T::Wall_0,
           std::array<bool, 2> spikes = {false, false}) {
    rig = std::make_unique<LevelRig>(std::vector<TestRow>{row});
    ASSERT_TRUE(rig->gc->BuildLevel(3));
    gc = rig->gc;
    Floor& f = F();
    f.sideTypes = {left, right};
    f.isSpike = spikes;
    // The floor and the controller must agree on the height: Placed compares an obstacle's height
    // with floorPosY exactly, not within a tolerance.
    f.posY = 20;
    gc->floorPosY = 20;
    // Recomputes the floor's weights and centre from the new types and spikes. Without it the
    // floor would still be judged by the walls that BuildLevel left there.
    f.ApplyChanges();
    // At zero the next allowed choice is an obstacle. A positive count would only be counted down
    // and the floor would get a coin.
    gc->obstacleDelay = 0;
  }
  Floor& F() const { return rig->Current(); }
  // Null means that nothing active sits at the current height. Tests move floorPosY to make
  // obstacles from earlier steps drop out of this search.
  const Obstacle* Placed() const {
    for (const Obstacle* o : gc->obstacles)
      if (o->active && o->posY == gc->floorPosY) return o;
    return nullptr;
  }
  // Seeds the generator so that the choice's first draw lands in [lo, hi) of the weights.
  void DrawBetween(float lo, float hi) {
    // The sum is read now, so the weights must be final before this call. The choice must follow
    // directly, because any other draw in between would use up the number that was searched for.
    // The bands lie in the order cannon, laser, platform: with weights 1, 1, 1 a draw in [1, 2) is
    // the laser.
    const float sum = gc->cannonWeight + gc->laserWeight + gc->platformWeight;
    EngineGenerator::InitState(SeedWhere([&] {
      const float x = EngineGenerator::Range(0.0f, sum);
      return x >= lo && x < hi;
    }));
  }

  std::unique_ptr<LevelRig> rig;
  GameController* gc = nullptr;
};

TEST_F(ObstacleChoiceTest, Tutorial_ACannonThenTheWeightsShift) {
  Rig(Mix(1, 1, 1));
  DrawBetween(0, 1);  // the cannon band
  gc->ChooseObstacle(true);
  const auto* c = dynamic_cast<const Cannon*>(Placed());
  ASSERT_NE(c, nullptr);
  // The cannon's weight went to the others; the sum stays 3.
  EXPECT_FLOAT_EQ(gc->cannonWeight, 0);
  // The cannon gave up 1, shared by the two other kinds: 1 + 1 / 2 = 1.5.
  EXPECT_FLOAT_EQ(gc->laserWeight, 1.5f);
  EXPECT_FLOAT_EQ(gc->platformWeight, 1.5f);
  // The countdown starts again from the difficulty's range.
  EXPECT_GE(gc->obstacleDelay, 5);
  EXPECT_LE(gc->obstacleDelay, 7);
}

// The drawn kind loses a fixed share, not its whole weight, and the other kinds with a weight
// above zero divide that share. From 2, 0, 1 a cannon gives 2 - 1 = 1 and the platform gets 1 + 1
// = 2; a platform gives 1 - 1 = 0 and the cannon gets 2 + 1 = 3.
TEST_F(ObstacleChoiceTest, WeightShifts) {
  struct Case {
    float c, l, p;
    float lo, hi;  // the band drawn
    ObstacleType placed;
    float after[3];
  };
  const Case cases[] = {
      {1, 1, 1, 0, 1, ObstacleType::Cannon, {0, 1.5f, 1.5f}},
      {1, 1, 1, 1, 2, ObstacleType::Laser, {1.5f, 0, 1.5f}},
      {2, 0, 1, 0, 2, ObstacleType::Cannon, {1, 0, 2}},  // the laser's 0 stays 0
      {2, 0, 1, 2, 3, ObstacleType::Platform, {3, 0, 0}},
      {0, 0, 3, 0, 3, ObstacleType::Platform, {0, 0, 3}},  // one kind: no shift
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.c) + " " + std::to_string(k.l) + " " + std::to_string(k.p));
    // A fresh rig for each case, so that the shift of one case does not carry into the next.
    Rig(Mix(k.c, k.l, k.p));
    DrawBetween(k.lo, k.hi);
    gc->ChooseObstacle(true);
    ASSERT_NE(Placed(), nullptr);
    EXPECT_EQ(Placed()->obstacleType, k.placed);
    EXPECT_FLOAT_EQ(gc->cannonWeight, k.after[0]);
    EXPECT_FLOAT_EQ(gc->laserWeight, k.after[1]);
    EXPECT_FLOAT_EQ(gc->platformWeight, k.after[2]);
  }
}

// The weights sum to -1 + 2 + 2 = 3, and a draw starts at 0, above the cannon's upper bound of -1.
// The laser's band then ends at -1 + 2 = 1 and the platform takes the rest up to 3.
TEST_F(ObstacleChoiceTest, ANegativeWeightCannotBeDrawn) {
  Rig(Mix(1, 1, 1));
  gc->cannonWeight = -1;
  gc->laserWeight = 2;
  gc->platformWeight = 2;
  for (int i = 0; i < 50; ++i) {
    gc->obstacleDelay = 0;
    gc->floorPosY = 20 + i;
    F().posY = gc->floorPosY;
    // Each pool holds only a few obstacles, so all go back before the next pass; 50 passes would
    // otherwise run it dry.
    for (Obstacle* o : gc->obstacles) o->Diactivate();
    // Copied before the choice, since the choice itself shifts the weights.
    const float before[3] = {gc->cannonWeight, gc->laserWeight, gc->platformWeight};
    gc->ChooseObstacle(true);
    const Obstacle* o = Placed();
    ASSERT_NE(o, nullptr);
    // Every draw of another kind raises the cannon's weight by 0.5, so it climbs from -1 to 0
    // after two of them. From then on a cannon is allowed again, and the check applies only while
    // the weight is below zero.
    if (before[0] < 0) {
      EXPECT_NE(o->obstacleType, ObstacleType::Cannon);
    }
  }
}

// A cannon needs one straight wall, a laser needs two, and a platform needs walls whose weights
// add up to less than 2.5. Wall_2 counts 2 and a spiked Wall_0 counts 0.5, which is just too much;
// without the spike the sum is 2 and the platform fits. Each row has a single kind, so no seeding
// is needed.
TEST_F(ObstacleChoiceTest, TheWallsCanRefuse) {
  struct Case {
    const char* what;
    TestRow row;
    T left, right;
    std::array<bool, 2> spikes;
    ObstacleType placed;  // Coin: refused, the floor got a coin instead
  };
  const Case cases[] = {
      {"a cannon between two slopes", Mix(1, 0, 0), T::UP_1, T::Down_1, {false, false},
       ObstacleType::Coin},
      {"a cannon by one straight wall", Mix(1, 0, 0), T::UP_1, T::Wall_1, {false, false},
       ObstacleType::Cannon},
      {"a laser by one slope", Mix(0, 1, 0), T::Wall_0, T::UP_1, {false, false},
       ObstacleType::Coin},
      {"a laser between straight walls", Mix(0, 1, 0), T::Wall_2, T::Wall_0, {false, false},
       ObstacleType::Laser},
      {"a platform with walls reaching 2.5", Mix(0, 0, 1), T::Wall_2, T::Wall_0, {false, true},
       ObstacleType::Coin},
      {"a platform with walls reaching 2", Mix(0, 0, 1), T::Wall_2, T::Wall_0, {false, false},
       ObstacleType::Platform},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig(c.row, c.left, c.right, c.spikes);
    const float weights[3] = {gc->cannonWeight, gc->laserWeight, gc->platformWeight};
    gc->ChooseObstacle(true);
    ASSERT_NE(Placed(), nullptr);
    EXPECT_EQ(Placed()->obstacleType, c.placed);
    if (c.placed == ObstacleType::Coin) {
      // A refusal is a floor without an obstacle: the countdown goes on, nothing shifts.
      EXPECT_EQ(gc->obstacleDelay, -1);
      EXPECT_FLOAT_EQ(gc->cannonWeight, weights[0]);
    }
  }
}

TEST_F(ObstacleChoiceTest, CannonsAndLasersClearTheWalls) {
  Rig(Mix(1, 0, 0), T::Wall_0, T::Wall_0, {true, true});
  F().isSwitcher = {true, true};
  gc->ChooseObstacle(true);
  ASSERT_NE(dynamic_cast<const Cannon*>(Placed()), nullptr);
  EXPECT_EQ(F().isSpike, (std::array<bool, 2>{false, false}));
  EXPECT_EQ(F().isSwitcher, (std::array<bool, 2>{false, false}));
  // A spiked Wall_0 weighs 0.5, so 0 shows that the wall was set up again after its flags were
  // cleared.
  EXPECT_FLOAT_EQ(F().weights[0], 0);  // re-applied
}

TEST_F(ObstacleChoiceTest, TheCountdownAndTheCoins) {
  Rig(Mix(0, 0, 1));
  gc->obstacleDelay = 2;
  gc->ChooseObstacle(true);
  EXPECT_EQ(Placed()->obstacleType, ObstacleType::Coin);
  EXPECT_EQ(gc->obstacleDelay, 1);
  gc->withCoins = false;
  gc->floorPosY = 30;
  gc->ChooseObstacle(true);
  EXPECT_EQ(Placed(), nullptr);
  EXPECT_EQ(gc->obstacleDelay, 0);
  // Not allowed: nothing but a coin, and the countdown still runs.
  gc->withCoins = true;
  // A new height hides the coin placed at 20 from Placed.
  gc->floorPosY = 40;
  gc->ChooseObstacle(false);
  EXPECT_EQ(Placed()->obstacleType, ObstacleType::Coin);
  EXPECT_EQ(gc->obstacleDelay, -1);
}

// Unlike a refusal by the walls, an empty pool counts as a choice made: the weights shift and the
// countdown restarts, yet the floor stays bare, without even a coin.
TEST_F(ObstacleChoiceTest, AnExhaustedPoolStillShiftsAndRedraws) {
  Rig(Mix(1, 0, 1, 5));
  for (Obstacle* o : gc->obstacles)
    if (o->obstacleType == ObstacleType::Platform) o->active = true;  // all still in play
  DrawBetween(1, 2);  // the platform band
  gc->ChooseObstacle(true);
  EXPECT_EQ(Placed(), nullptr);
  EXPECT_FLOAT_EQ(gc->platformWeight, 0);
  EXPECT_FLOAT_EQ(gc->cannonWeight, 2);
  EXPECT_GE(gc->obstacleDelay, 1);
  EXPECT_LE(gc->obstacleDelay, 2);
}

TEST_F(ObstacleChoiceTest, CannonPositions) {
  struct Case {
    T left, right;
    float expectLeft, expectRight;  // `never`: the cannon never sits there
  };
  // Far outside the column, so no real position equals it. A cannon on a forbidden wall therefore
  // matches neither side and ends in the failure branch.
  const float never = 1000;
  const Case cases[] = {
      {T::Wall_0, T::UP_1, -6.5f, never},
      {T::Wall_1, T::Down_2_2, -6.5f + 1.92f, never},
      {T::UP_2_2, T::Wall_2, never, 6.5f - 4.66f},
      {T::Wall_0, T::Wall_1, -6.5f, 6.5f - 1.92f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FloorSideTypeName(c.left)) + " " +
                 std::string(FloorSideTypeName(c.right)));
    Rig(Mix(1, 0, 0), c.left, c.right);
    int atLeft = 0, atRight = 0;
    for (int i = 0; i < 200; ++i) {
      for (Obstacle* o : gc->obstacles) o->Diactivate();
      // Called directly, which skips the draw, the countdown and the refusals; the two flags say
      // which walls may carry the cannon.
      gc->PutObstacle(ObstacleType::Cannon, IsStraight(c.left), IsStraight(c.right));
      const auto* cannon = dynamic_cast<const Cannon*>(Placed());
      ASSERT_NE(cannon, nullptr);
      const float x = cannon->node()->position().x;
      if (x == c.expectLeft) ++atLeft;
      else if (x == c.expectRight) ++atRight;
      else ADD_FAILURE() << "cannon at " << x;
      // The delay is drawn from [2, 3] at difficulty 1, then grows by the bullet's flight.
      const float flight = cannon->pointDistance * GameParams::maxCannonSpeed;
      // Taking the flight time off again leaves the drawn part of the delay; the small margin
      // covers float rounding.
      EXPECT_GE(cannon->shootDelay - flight, 2 - 1e-4f);
      EXPECT_LE(cannon->shootDelay - flight, 3 + 1e-4f);
    }
    if (c.expectLeft == never) {
      EXPECT_EQ(atLeft, 0);
    }
    if (c.expectRight == never) {
      EXPECT_EQ(atRight, 0);
    }
    if (c.expectLeft != never && c.expectRight != never) {
      // 200 tries at even chance give about 100 a side with a spread of about 7, so 70 leaves
      // ample room for luck.
      EXPECT_GT(atLeft, 70);  // even chance
      EXPECT_GT(atRight, 70);
    }
  }
}

// The laser stands in the middle of the free space. Wall_1 on the left reaches 1.92 in, which
// moves the middle by 1.92 / 2 = 0.96; Wall_2 on the right moves it by -4.66 / 2 = -2.33; equal
// walls cancel out.
TEST_F(ObstacleChoiceTest, LaserPositionsAndTimes) {
  struct Case {
    T left, right;
    int hardLevel;
    float x;
  };
  const Case cases[] = {
      {T::Wall_1, T::Wall_0, 1, 0.96f},
      {T::Wall_0, T::Wall_2, 3, -2.33f},
      {T::Wall_2, T::Wall_2, 5, 0},
  };
  for (const Case& c : cases) {
    Rig(Mix(0, 1, 0, c.hardLevel), c.left, c.right);
    gc->PutObstacle(ObstacleType::Laser, true, true);
    const auto* l = dynamic_cast<const Laser*>(Placed());
    ASSERT_NE(l, nullptr);
    const int hl = c.hardLevel - 1;
    EXPECT_NEAR(l->node()->position().x, c.x, 1e-5f);
    EXPECT_FLOAT_EQ(l->shootSpeed, GameParams::maxLaserSpeed[hl]);
    EXPECT_GE(l->shootDelay, GameParams::maxLaserDelay[hl] - 1);
    EXPECT_LE(l->shootDelay, GameParams::maxLaserDelay[hl]);
  }
}

// A percentage of 100 makes the outcome certain, so every one of the 100 platforms can be checked.
// The sliders' row sets spike and switch percentages as well, to show that they have no effect on
// that kind.
TEST_F(ObstacleChoiceTest, PlatformSizesAndKinds) {
  struct Case {
    const char* what;
    int hardLevel;
    int staticPercent, movePercent, spikePercent, switchPercent;
    bool allSpiked, allSwitchers, noneFlagged;
  };
  const Case cases[] = {
      {"spiked statics", 1, 100, 0, 100, 0, true, false, false},
      {"switching statics", 2, 100, 0, 0, 100, false, true, false},
      {"sliders are never flagged", 5, 0, 100, 60, 40, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRow row = Mix(0, 0, 1, c.hardLevel);
    row.staticPercent = c.staticPercent;
    row.movePercent = c.movePercent;
    row.spikePercent = c.spikePercent;
    row.switchPercent = c.switchPercent;
    Rig(row);
    std::set<int> lengths;
    for (int i = 0; i < 100; ++i) {
      for (Obstacle* o : gc->obstacles) o->Diactivate();
      gc->PutObstacle(ObstacleType::Platform, true, true);
      const auto* p = dynamic_cast<const Platform*>(Placed());
      ASSERT_NE(p, nullptr);
      lengths.insert(p->length);
      if (c.allSpiked) {
        EXPECT_TRUE(p->spike);
      }
      if (c.allSwitchers) {
        // A switching platform starts out plain.
        EXPECT_TRUE(p->isSwitcher && !p->spike);
      }
      if (c.noneFlagged) {
        EXPECT_FALSE(p->spike || p->isSwitcher);
      }
      if (p->type == Platform::Type::MovePlatform) {
        EXPECT_GE(p->moveSpeed, 1);
        EXPECT_LE(p->moveSpeed, 2);
      }
    }
    // Lengths 1 ... maxPlatformSize - 1.
    EXPECT_EQ(*lengths.begin(), 1);
    // The set is ordered, so its first and last elements are the shortest and longest lengths
    // drawn. The size limit itself is exclusive.
    EXPECT_EQ(*lengths.rbegin(), GameParams::maxPlatformSize[c.hardLevel - 1] - 1);
  }
}

}  // namespace
}  // namespace zz
