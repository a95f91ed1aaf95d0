// The ring of floors and the building of each floor at the top of the column: wall shapes,
// narrow floors, spikes and switchers, the last floors and the finish line.
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/floor.h"
#include "game/game_controller.h"
#include "game/game_params.h"
#include "game/level_rig.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/obstacle.h"

#include <gtest/gtest.h>

#include <string>

namespace zz {
namespace {

using T = FloorSideType;
using testing::LevelRig;
using testing::TestRow;
using testing::SeedWhere;

TestRow Platforms(int height = 30, int hardLevel = 1) {
  TestRow r;
  r.toLevel = 1000;
  r.hardLevel = hardLevel;
  r.levelHeight = height;
  r.platform = 1;
  r.staticPercent = 100;
  return r;
}

// The obstacle placed on the floor at height y, if any.
const Obstacle* ObstacleOn(const GameController& gc, float y) {
  for (const Obstacle* o : gc.obstacles)
    if (o->active && o->posY == y) return o;
  return nullptr;
}

class ColumnTest : public testing::EngineTest {};

TEST_F(ColumnTest, Tutorial_TheRingClimbsOneFloorAtATime) {
  LevelRig rig({Platforms()});
  ASSERT_TRUE(rig.gc->BuildLevel(4));
  GameController& gc = *rig.gc;
  ASSERT_EQ(gc.gameFloors.size(), 19u);
  // A plain straight column from -35 up, a floor every 2.74.
  EXPECT_FLOAT_EQ(gc.gameFloors.front()->posY, -35);
  EXPECT_NEAR(gc.gameFloors.back()->posY, 14.32f, 1e-4f);
  EXPECT_EQ(gc.gameFloors[3]->node()->name(), "Floor_4");
  EXPECT_EQ(gc.activeFloor, 0);

  // The lowest floor moves to the top and is built anew.
  gc.FloorToTop();
  EXPECT_EQ(gc.curMaxFloors, 1);
  EXPECT_NEAR(gc.gameFloors[0]->posY, 17.06f, 1e-4f);
  EXPECT_NEAR(gc.gameFloors[0]->node()->position().y, 17.06f, 1e-4f);
  EXPECT_EQ(gc.activeFloor, 1);
  for (int i = 0; i < 19; ++i) gc.FloorToTop();
  EXPECT_EQ(gc.activeFloor, 1);  // round the ring
}

TEST_F(ColumnTest, PoolsAndRingBySizeAndKind) {
  struct Case {
    const char* what;
    TestRow row;
    int level;  // 0-based
    int floors;
    int coins;
    float floorOffset;
  };
  TestRow coin = Platforms(12);
  coin.coinLevel = true;
  const Case cases[] = {
      {"the first level", Platforms(30), 0, 25, 5, (30 + 11) * 2.74f},
      {"a later level", Platforms(30), 7, 19, 5, (30 + 5) * 2.74f},
      {"a coin level", coin, 7, 19, 20, (12 + 5) * 2.74f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelRig rig({c.row});
    ASSERT_TRUE(rig.gc->BuildLevel(c.level));
    EXPECT_EQ(rig.gc->maxFloors, c.floors);
    EXPECT_EQ(rig.gc->gameFloors.size(), static_cast<size_t>(c.floors));
    EXPECT_NEAR(rig.gc->floorOffset, c.floorOffset, 1e-3f);
    // 5 cannons, 5 platforms, the coins, 5 lasers, in that order, parked and free.
    std::string order;
    for (const Obstacle* o : rig.gc->obstacles) {
      order += std::to_string(static_cast<int>(o->obstacleType));
      EXPECT_FALSE(o->active);
      EXPECT_EQ(o->node()->position(), (Vec3{100, 1000, 0}));
      EXPECT_EQ(o->node()->parent(), rig.root);
    }
    EXPECT_EQ(order, "11111" "22222" + std::string(c.coins, '3') + "55555");
  }
}

TEST_F(ColumnTest, TheRowSetsTheWeightsAndTheirShift) {
  struct Case {
    float c, l, p;
    bool coin;
    float wCoeff, wCoeffDelta;
  };
  const Case cases[] = {
      {0, 0, 0, false, 0, 0}, {0, 0, 3, false, 0, 0}, {2, 0, 1, false, 1, 1},
      {1, 1, 1, false, 1, 0.5f}, {1, 1, 1, true, 0, 0},  // a coin level has no weights
  };
  for (const Case& k : cases) {
    TestRow r = Platforms(20, 4);
    r.cannon = k.c;
    r.laser = k.l;
    r.platform = k.p;
    r.coinLevel = k.coin;
    LevelRig rig({r});
    ASSERT_TRUE(rig.gc->ApplyLevelRow(3));
    const GameController& gc = *rig.gc;
    EXPECT_FLOAT_EQ(gc.wCoeff, k.wCoeff);
    EXPECT_FLOAT_EQ(gc.wCoeffDelta, k.wCoeffDelta);
    EXPECT_EQ(gc.hardLevel, k.coin ? 1 : 4);
    EXPECT_EQ(gc.coinLevel, k.coin);
    const float c = k.coin ? 0 : k.c;
    EXPECT_FLOAT_EQ(gc.cannonWeight, c);
    EXPECT_FLOAT_EQ(gc.weightsActive[GameController::CANNON], c);
    // The counters come from the difficulty's ranges, both ends included.
    const int hl = gc.hardLevel - 1;
    EXPECT_GE(gc.obstacleDelay, GameParams::obstacleDelay[hl][0]);
    EXPECT_LE(gc.obstacleDelay, GameParams::obstacleDelay[hl][1]);
    for (int side = 0; side < 2; ++side) {
      EXPECT_GE(gc.spikeDelay[side], GameParams::spikeDelay[hl][0]);
      EXPECT_LE(gc.spikeDelay[side], GameParams::spikeDelay[hl][1]);
      EXPECT_GE(gc.switcherDelay[side], GameParams::switchDelay[hl][0]);
      EXPECT_LE(gc.switcherDelay[side], GameParams::switchDelay[hl][1]);
    }
  }
}

TEST_F(ColumnTest, WallTransitions) {
  struct Case {
    T down;
    int prepare;  // prepareForFinish
    int r;        // the draw, for the three straight walls
    bool coin;
    T expected;
    bool draws;
  };
  const Case cases[] = {
      {T::Wall_0, 0, 9, false, T::UP_1, true},
      {T::Wall_0, 0, 10, false, T::UP_2_1, true},
      {T::Wall_0, 0, 19, false, T::UP_2_1, true},
      {T::Wall_0, 0, 20, false, T::Wall_0, true},
      {T::Wall_0, 1, 5, false, T::Wall_0, true},  // no new slope before the finish
      {T::Wall_0, 2, 5, false, T::Wall_0, true},  // past it the column continues
      {T::Wall_1, 0, 49, false, T::Down_1, true},
      {T::Wall_1, 0, 50, false, T::Wall_1, true},
      {T::Wall_1, 1, 0, false, T::Wall_1, true},  // a wall that is in stays in
      {T::Wall_2, 0, 0, false, T::Down_2_2, true},
      {T::Wall_2, 0, 99, false, T::Wall_2, true},
      {T::Wall_2, 1, 0, false, T::Wall_2, true},
      {T::UP_1, 0, -1, false, T::Wall_1, false},
      {T::UP_2_1, 0, -1, false, T::UP_2_2, false},
      {T::UP_2_2, 0, -1, false, T::Wall_2, false},
      {T::Down_1, 0, -1, false, T::Wall_0, false},
      {T::Down_2_1, 0, -1, false, T::Wall_0, false},
      {T::Down_2_2, 0, -1, false, T::Down_2_1, false},
      {T::UP_2_1, 1, -1, false, T::UP_2_2, false},  // a slope under way completes
      {T::UP_1, 2, -1, false, T::UP_1, false},      // past the finish: the type below
      {T::Wall_1, 0, -1, true, T::Wall_0, false},   // coin levels stay flat
      {T::UP_2_1, 0, -1, true, T::Wall_0, false},
      {T::Wall_0, 0, -1, true, T::Wall_0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FloorSideTypeName(c.down)) + " p" + std::to_string(c.prepare) +
                 " r" + std::to_string(c.r) + (c.coin ? " coin" : ""));
    LevelRig rig({Platforms()});
    ASSERT_TRUE(rig.gc->BuildLevel(3));
    GameController& gc = *rig.gc;
    Floor& f = rig.Current();
    Floor& b = rig.Below();
    b.sideTypes = {c.down, c.down};
    f.isSpike = {true, true};
    f.isSwitcher = {true, true};
    gc.prepareForFinish = c.prepare;
    gc.coinLevel = c.coin;
    const int seed = c.r < 0 ? 1 : SeedWhere([&] { return EngineGenerator::Range(0, 100) == c.r; });
    EngineGenerator::InitState(seed);
    const EngineGenerator::State before = EngineGenerator::GetState();
    const int below = (gc.activeFloor + gc.maxFloors - 1) % gc.maxFloors;
    gc.CreateSide(0, below);
    EXPECT_EQ(f.sideTypes[0], c.expected);
    EXPECT_EQ(EngineGenerator::GetState().w != before.w, c.draws);
    // Near the finish the side is cleared; elsewhere the flags wait for the spike decision.
    EXPECT_EQ(f.isSpike[0], c.prepare == 0);
    EXPECT_EQ(f.isSwitcher[0], c.prepare == 0);
    EXPECT_TRUE(f.isSpike[1]);  // the other side is untouched
  }
}

TEST_F(ColumnTest, NarrowFloorsGetNoSpikesAndNoObstacle) {
  struct Case {
    const char* what;
    T downL, downR;  // types below that lead to the narrow floor without a draw
    float width;
  };
  const Case cases[] = {
      {"Wall_1 beside UP_2_2", T::UP_1, T::UP_2_1, 6.6f},
      {"exactly 7.42", T::UP_2_1, T::Down_2_2, 7.42f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRow row = Platforms();
    row.spikeSide = true;
    row.switcherSide = true;
    LevelRig rig({row});
    ASSERT_TRUE(rig.gc->BuildLevel(3));
    GameController& gc = *rig.gc;
    Floor& f = rig.Current();
    rig.Below().sideTypes = {c.downL, c.downR};
    f.isSwitcher = {true, false};  // left over from the floor's last use
    gc.spikeDelay = {0, 0};
    gc.switcherDelay = {0, 0};
    gc.obstacleDelay = 0;
    gc.FloorToTop();
    EXPECT_NEAR(GameParams::WallsPosX(f.sideTypes[0]) + GameParams::WallsPosX(f.sideTypes[1]),
                c.width, 1e-5f);
    EXPECT_FALSE(f.isSpike[0]);
    EXPECT_FALSE(f.isSpike[1]);
    EXPECT_TRUE(f.isSwitcher[0]);
    EXPECT_FALSE(f.isSwitcher[1]);
    // The counters wait for a wide floor; the floor gets a coin at most.
    EXPECT_EQ(gc.spikeDelay, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(gc.obstacleDelay, -1);
    const Obstacle* o = ObstacleOn(gc, f.posY);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->obstacleType, ObstacleType::Coin);
  }
}

TEST_F(ColumnTest, SpikesAndSwitchersComeOnTheirCounters) {
  for (int hardLevel = 1; hardLevel <= 5; ++hardLevel) {
    SCOPED_TRACE("difficulty " + std::to_string(hardLevel));
    TestRow row = Platforms(30, hardLevel);
    row.spikeSide = true;
    row.switcherSide = true;
    LevelRig rig({row});
    ASSERT_TRUE(rig.gc->BuildLevel(3));
    GameController& gc = *rig.gc;
    Floor& f = rig.Current();
    const int hl = hardLevel - 1;
    gc.spikeDelay[0] = 0;
    gc.switcherDelay[0] = 3;
    std::vector<int> spikes, switchers;
    for (int call = 0; call < 60; ++call) {
      gc.SetSpikesAndSwitchers(0, gc.activeFloor);
      if (f.isSpike[0]) spikes.push_back(call);
      if (f.isSwitcher[0]) switchers.push_back(call);
    }
    ASSERT_GE(spikes.size(), 3u);
    EXPECT_EQ(spikes[0], 0);
    EXPECT_EQ(switchers.at(0), 3);
    // A counter of R after a spike brings the next on the (R + 1)-th call.
    for (size_t i = 1; i < spikes.size(); ++i) {
      EXPECT_GE(spikes[i] - spikes[i - 1], GameParams::spikeDelay[hl][0] + 1);
      EXPECT_LE(spikes[i] - spikes[i - 1], GameParams::spikeDelay[hl][1] + 1);
    }
    for (size_t i = 1; i < switchers.size(); ++i) {
      EXPECT_GE(switchers[i] - switchers[i - 1], GameParams::switchDelay[hl][0] + 1);
      EXPECT_LE(switchers[i] - switchers[i - 1], GameParams::switchDelay[hl][1] + 1);
    }
  }
}

TEST_F(ColumnTest, SpikesNeedTheRowFlagAndTheSceneSwitch) {
  struct Case {
    bool spikeSide, withSpikes;
    bool spikes;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    TestRow row = Platforms();
    row.spikeSide = c.spikeSide;
    LevelRig rig({row});
    ASSERT_TRUE(rig.gc->BuildLevel(3));
    GameController& gc = *rig.gc;
    gc.withSpikes = c.withSpikes;
    gc.spikeDelay[0] = 0;
    bool any = false;
    for (int call = 0; call < 40; ++call) {
      gc.SetSpikesAndSwitchers(0, gc.activeFloor);
      any |= rig.Current().isSpike[0];
    }
    EXPECT_EQ(any, c.spikes) << c.spikeSide << c.withSpikes;
    if (!c.withSpikes) {
      EXPECT_EQ(gc.spikeDelay[0], 1);  // held at 2 and counted down once
    }
  }
}

TEST_F(ColumnTest, AFarReachingWallHoldsTheOtherSidesSpikeBack) {
  struct Case {
    int hardLevel;
    float leftWeight, rightWeight;
    std::array<int, 2> heldBack;
  };
  const Case cases[] = {
      {1, 0, 1.5f, {1, 0}}, {1, 1.49f, 0, {0, 0}}, {1, 2, 2, {1, 1}},
      {3, 0, 2, {0, 0}},    {3, 2.5f, 0, {0, 1}},
  };
  for (const Case& c : cases) {
    LevelRig rig({Platforms(30, c.hardLevel)});
    ASSERT_TRUE(rig.gc->BuildLevel(3));
    GameController& gc = *rig.gc;
    Floor& b = rig.Below();
    b.sideTypes = {T::UP_1, T::Down_1};  // leads to a wide floor without a draw
    b.weights = {c.leftWeight, c.rightWeight};
    gc.spikeDelay = {5, 5};
    gc.FloorToTop();
    // Each side counts down one floor; a held-back side gets that floor back.
    EXPECT_EQ(gc.spikeDelay[0], 4 + c.heldBack[0]);
    EXPECT_EQ(gc.spikeDelay[1], 4 + c.heldBack[1]);
  }
}

TEST_F(ColumnTest, TheLastFloorsAndTheFinish) {
  TestRow row = Platforms(20);
  row.spikeSide = true;
  row.switcherSide = true;
  LevelRig rig({row});
  ASSERT_TRUE(rig.gc->BuildLevel(3));
  GameController& gc = *rig.gc;
  gc.obstacleDelay = 0;
  std::array<T, 2> below{};
  for (int n = 1; n <= 26; ++n) {
    SCOPED_TRACE("floor " + std::to_string(n));
    below = rig.Below().sideTypes;
    const Floor& f = rig.Current();
    gc.FloorToTop();
    EXPECT_EQ(gc.curMaxFloors, n);
    EXPECT_EQ(gc.prepareForFinish, n <= 15 ? 0 : n <= 20 ? 1 : 2);
    if (n >= 16) {
      // No spikes, no switchers, no new slope from a straight outer wall.
      EXPECT_EQ(f.isSpike, (std::array<bool, 2>{false, false}));
      EXPECT_EQ(f.isSwitcher, (std::array<bool, 2>{false, false}));
      for (int side = 0; side < 2; ++side) {
        if (below[side] == T::Wall_0) {
          EXPECT_EQ(f.sideTypes[side], T::Wall_0);
        }
      }
    }
    if (n >= 19) {
      EXPECT_EQ(ObstacleOn(gc, f.posY), nullptr);
      EXPECT_FALSE(gc.withCoins);
    }
    if (n >= 21) {
      EXPECT_EQ(f.sideTypes, below);  // the column goes on unchanged
    }
    if (n == 20) {
      EXPECT_NEAR(rig.finish->position().x, f.centerX, 1e-5f);
      EXPECT_FLOAT_EQ(rig.finish->position().y, f.posY);
    }
  }
}

TEST_F(ColumnTest, TheFinishLineFitsTheFloor) {
  LevelRig rig({Platforms(1)});
  ASSERT_TRUE(rig.gc->BuildLevel(3));
  // The first built floor is the finish; p1 keeps both outer walls straight.
  rig.gc->FloorToTop();
  const Floor& f = *rig.gc->gameFloors[0];
  ASSERT_EQ(f.sideTypes, (std::array<T, 2>{T::Wall_0, T::Wall_0}));
  const float s = (12.34f + 0.6f) / 1.28f;
  EXPECT_NEAR(s, 10.11f, 0.005f);
  EXPECT_FLOAT_EQ(rig.finish->localScale().x, s);
  EXPECT_FLOAT_EQ(rig.finish->localScale().y, 1);
  EXPECT_FLOAT_EQ(rig.gc->finishAddTR->localScale().x, s / 3.9f);
  EXPECT_EQ(rig.gc->finishSr->material->mainTextureScale(), (Vec2{s, 1}));
  EXPECT_EQ(rig.finish->position(), (Vec3{0, f.posY, 0}));
}

TEST_F(ColumnTest, ACoinLevelIsAFlatSnakeOfCoins) {
  TestRow row = Platforms(14);
  row.coinLevel = true;
  LevelRig rig({row});
  ASSERT_TRUE(rig.gc->BuildLevel(3));
  GameController& gc = *rig.gc;
  const Coin* previous = nullptr;
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE("floor " + std::to_string(n));
    const Floor& f = rig.Current();
    gc.FloorToTop();
    EXPECT_EQ(f.sideTypes, (std::array<T, 2>{T::Wall_0, T::Wall_0}));
    const auto* coin = dynamic_cast<const Coin*>(ObstacleOn(gc, f.posY));
    if (n >= 13) {
      EXPECT_EQ(coin, nullptr);  // from maxGameFloors - 1 on
      continue;
    }
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->coinLevel);
    if (previous) {
      EXPECT_NEAR(coin->posX - previous->posX, 0.3f, 1e-5f);
    }
    previous = coin;
  }
}

}  // namespace
}  // namespace zz
