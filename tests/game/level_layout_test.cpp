// The column as the game builds it: the order of the generator's draws, the same layout every
// time, and the rules every shipped level's column keeps.
#include "game/level_layout.h"

#include "engine/core/random.h"
#include "game/floor.h"
#include "game/game_controller.h"
#include "game/game_params.h"
#include "game/level_rig.h"
#include "game/obstacles/platform_look.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zz {
namespace {

using Kind = EngineGenerator::DrawKind;
using T = FloorSideType;
using testing::LevelRig;
using testing::TestRow;
using testing::SeedWhere;

// One reported draw. The bounds are not kept, so two draws with different bounds but the same kind
// and value count as equal; the kind tells whole-number draws from float ones.
struct Draw {
  Kind kind;
  double value;
  // Exact equality works because both lists come from the same generator started from the same
  // seed.
  bool operator==(const Draw&) const = default;
};

// Every draw of the engine generator while `run` runs.
std::vector<Draw> Recorded(const std::function<void()>& run) {
  std::vector<Draw> draws;
  // The lambda captures nothing, so the list reaches it through the context pointer.
  EngineGenerator::SetObserver(
      [](Kind kind, double value, void* context) {
        static_cast<std::vector<Draw>*>(context)->push_back({kind, value});
      },
      &draws);
  run();
  // The observer holds a pointer to the local list, so it must be removed before this function
  // returns. It also means that recordings cannot be nested: the inner one would switch the outer
  // one off.
  EngineGenerator::SetObserver(nullptr);
  return draws;
}

// Prints draws for failure messages, with i for a whole-number draw and f for a float one.
std::string Show(const std::vector<Draw>& draws) {
  std::string s;
  for (const Draw& d : draws)
    s += (d.kind == Kind::IntRange ? "i" : "f") + std::to_string(d.value) + " ";
  return s;
}

class LayoutTest : public testing::EngineTest {};

TEST_F(LayoutTest, Tutorial_ReadALevelsColumn) {
  std::optional<LevelsError> err;
  const GameSettings gs = GameSettings::Shipped(err);
  ASSERT_FALSE(err.has_value());
  // The level counts from 1 here, and the last argument is the number of floors built past the
  // finish.
  const std::optional<LevelLayout> layout = BuildLevelLayout(gs, 12, 5);
  ASSERT_TRUE(layout.has_value());
  // RowForLevel counts from 0, so level 12 asks for 11.
  EXPECT_EQ(layout->rowIndex, gs.RowForLevel(11));
  EXPECT_EQ(layout->maxFloors, 19);
  // The first stack, then every built floor up to five past the finish.
  ASSERT_EQ(layout->floors.size(), 19u + layout->row.levelHeight + 5);
  EXPECT_EQ(layout->floors[0].n, 0);
  EXPECT_EQ(layout->floors[19].n, 1);
  // Floors in the first stack have n = 0 and take indices 0 ... 18, so floor n sits at index 18 +
  // n and the finish at 18 + levelHeight.
  EXPECT_TRUE(layout->floors[19 + layout->row.levelHeight - 1].finish);
  // Level 0 does not exist in this count, so there is no layout.
  EXPECT_FALSE(BuildLevelLayout(gs, 0, 5).has_value());
}

TEST_F(LayoutTest, ACoinLevelDrawsInTheOrderOfTheRules) {
  TestRow row;
  row.toLevel = 100;
  // The finish is floor 4 and five floors are raised, so the recording covers floors on both sides
  // of it.
  row.levelHeight = 4;
  row.coinLevel = true;
  LevelRig rig({row});
  const std::vector<Draw> seen = Recorded([&] {
    // BuildLevel counts levels from 0 and seeds the generator with the level plus 1. That is why
    // the draws made by hand below start from seed 4.
    rig.gc->BuildLevel(3);
    for (int i = 0; i < 5; ++i) rig.gc->FloorToTop();
  });

  // By hand: the counters of difficulty 1 (obstacle, spikes left and right, switchers left and
  // right); a coin's place on each of the two floors that may hold one; then only the choice's
  // draw on the last two floors before the finish, the finish floor and the one past it.
  EngineGenerator::InitState(4);
  // A coin keeps one unit away from either wall. The bounds are floats, which selects the float
  // draw; whole-number bounds would record another kind.
  const float coinL = 1.0f - GameParams::wallsPosX[0];
  const float coinR = GameParams::wallsPosX[0] - 1.0f;
  const std::vector<Draw> expected = Recorded([&] {
    EngineGenerator::Range(5, 8);
    for (int i = 0; i < 4; ++i) EngineGenerator::Range(10, 14);
    EngineGenerator::Range(coinL, coinR);
    EngineGenerator::Range(coinL, coinR);
    // Floors 3, 4 and 5 get no coin but still make this draw. A coin level has no obstacle
    // weights, so both bounds are 0, yet the draw has to be listed because it is recorded like the
    // others.
    for (int i = 0; i < 3; ++i) EngineGenerator::Range(0.0f, 0.0f);
  });
  EXPECT_EQ(seen, expected) << "seen     " << Show(seen) << "\nexpected " << Show(expected);
}

TEST_F(LayoutTest, AFloorDrawsInTheOrderOfTheRules) {
  TestRow row;
  row.toLevel = 100;
  row.levelHeight = 40;
  row.platform = 1;
  row.staticPercent = 100;
  row.spikePercent = 30;
  row.spikeSide = true;
  LevelRig rig({row});
  GameController& gc = *rig.gc;
  ASSERT_TRUE(gc.BuildLevel(3));
  // The left counters are at 0 and the right ones at 5, so on this floor only the left side draws
  // new counts. With obstacleDelay at 0 an obstacle is due too.
  gc.spikeDelay = {0, 5};
  gc.switcherDelay = {0, 5};
  gc.obstacleDelay = 0;
  // A seed whose two wall draws keep both walls straight and whose choice lands on a platform.
  const int seed = SeedWhere([] {
    return EngineGenerator::Range(0, 100) >= 20 && EngineGenerator::Range(0, 100) >= 20;
  });
  EngineGenerator::InitState(seed);
  const std::vector<Draw> seen = Recorded([&] { gc.FloorToTop(); });

  // Starts the sequence again, since the recording above has moved the generator on.
  EngineGenerator::InitState(seed);
  const std::vector<Draw> expected = Recorded([] {
    EngineGenerator::Range(0, 100);    // left wall
    EngineGenerator::Range(0, 100);    // right wall
    EngineGenerator::Range(10, 14);    // left spike counter, run out
    EngineGenerator::Range(10, 14);    // left switcher counter, run out
    // The upper bound is 1 because the platform weight of 1 is the only weight in this row.
    EngineGenerator::Range(0.0f, 1.0f);  // the choice
    EngineGenerator::Range(0, 100);    // platform kind
    EngineGenerator::Range(0, 100);    // spiked or switcher, for a static one
    EngineGenerator::Range(1.0f, 2.0f);  // speed
    // The length is kept because the range for the platform's place depends on it.
    const int length = EngineGenerator::Range(1, 3);
    EngineGenerator::Range(0, 2);      // angle, direction Random
    // Half the picture's width plus a margin of 1.5, so a longer platform has less room between
    // the walls.
    const float m = PlatformLook::PictureWidth(length) / 2 + 1.5f;
    EngineGenerator::Range(m - GameParams::wallsPosX[0], GameParams::wallsPosX[0] - m);
    EngineGenerator::Range(5, 8);      // the next countdown
  });
  EXPECT_EQ(seen, expected) << "seen     " << Show(seen) << "\nexpected " << Show(expected);
}

TEST_F(LayoutTest, EachKindDrawsInTheOrderOfTheRules) {
  struct Case {
    const char* what;
    ObstacleType type;
    int staticPercent, movePercent, rotatePercent, moveRotatePercent;
    bool vertical, horizontal;
    T left, right;
    std::function<void()> expected;  // the same draws, made by hand
  };
  using G = EngineGenerator;
  const float w0 = GameParams::wallsPosX[0];
  const float w1 = GameParams::wallsPosX[1];
  // The place draw of a platform that does not slide. Sliding ones draw a starting way instead, so
  // their cases leave this out.
  auto standing = [=](int length, float margin) {
    const float m = PlatformLook::PictureWidth(length) / 2 + margin;
    G::Range(m - w0, w1 - m);
  };
  // The lists differ by condition. A cannon draws its side only when both walls are straight, the
  // second percentage belongs to static platforms, and the angle is drawn only when neither
  // direction flag is set.
  const Case cases[] = {
      {"cannon between straight walls", ObstacleType::Cannon, 0, 0, 0, 0, false, false, T::Wall_0,
       T::Wall_1, [] { G::Range(0, 2); G::Range(2.0f, 3.0f); }},
      {"cannon by one straight wall", ObstacleType::Cannon, 0, 0, 0, 0, false, false, T::Wall_0,
       T::UP_1, [] { G::Range(2.0f, 3.0f); }},
      {"laser", ObstacleType::Laser, 0, 0, 0, 0, false, false, T::Wall_0, T::Wall_1,
       [] { G::Range(2.0f, 3.0f); }},
      {"coin", ObstacleType::Coin, 0, 0, 0, 0, false, false, T::Wall_0, T::Wall_1,
       [=] { G::Range(1.0f - w0, w1 - 1.0f); }},
      {"static platform, random angle", ObstacleType::Platform, 100, 0, 0, 0, false, false,
       T::Wall_0, T::Wall_1,
       [=] {
         G::Range(0, 100);
         G::Range(0, 100);
         G::Range(1.0f, 2.0f);
         const int length = G::Range(1, 3);
         G::Range(0, 2);
         standing(length, 1.5f);
       }},
      {"slider, horizontal", ObstacleType::Platform, 0, 100, 0, 0, false, true, T::Wall_0,
       T::Wall_1,
       [] {
         G::Range(0, 100);
         G::Range(1.0f, 2.0f);
         G::Range(1, 3);
         G::Range(0, 2);  // which way it starts
       }},
      {"turner, vertical", ObstacleType::Platform, 0, 0, 100, 0, true, false, T::Wall_0,
       T::Wall_1,
       [=] {
         G::Range(0, 100);
         G::Range(1.0f, 2.0f);
         const int length = G::Range(1, 3);
         G::Range(30, 50);
         standing(length, 1.5f);
       }},
      {"swinging slider, random angle", ObstacleType::Platform, 0, 0, 0, 100, false, false,
       T::Wall_0, T::Wall_1,
       [] {
         G::Range(0, 100);
         G::Range(1.0f, 2.0f);
         G::Range(1, 3);
         G::Range(0, 2);  // the angle, drawn for every kind when the direction is Random
         G::Range(30, 50);
         G::Range(0, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRow row;
    row.toLevel = 100;
    row.platform = 1;
    // One kind has 100 percent in each platform case, so the kind draw cannot change which
    // platform is made.
    row.staticPercent = c.staticPercent;
    row.movePercent = c.movePercent;
    row.rotatePercent = c.rotatePercent;
    row.moveRotatePercent = c.moveRotatePercent;
    row.vertical = c.vertical;
    row.horizontal = c.horizontal;
    row.spikePercent = 50;
    LevelRig rig({row});
    ASSERT_TRUE(rig.gc->BuildLevel(3));
    // Replaces the walls the level was built with, so that the floor agrees with the straight-wall
    // flags passed to PutObstacle.
    rig.Current().sideTypes = {c.left, c.right};
    rig.Current().ApplyChanges();
    // Building the level has used up draws, so the seed is set again here and once more before the
    // draws made by hand.
    EngineGenerator::InitState(99);
    const std::vector<Draw> seen = Recorded(
        [&] { rig.gc->PutObstacle(c.type, IsStraight(c.left), IsStraight(c.right)); });
    EngineGenerator::InitState(99);
    const std::vector<Draw> expected = Recorded(c.expected);
    EXPECT_EQ(seen, expected) << "seen     " << Show(seen) << "\nexpected " << Show(expected);
  }
}

// Floats are compared exactly, since a repeated build should follow the same steps. A new field in
// FloorRecord is covered only once it is added here.
bool SameLayout(const LevelLayout& a, const LevelLayout& b) {
  if (a.floors.size() != b.floors.size() || a.rowIndex != b.rowIndex) return false;
  for (size_t i = 0; i < a.floors.size(); ++i) {
    const FloorRecord& x = a.floors[i];
    const FloorRecord& y = b.floors[i];
    if (x.n != y.n || x.posY != y.posY || x.sideTypes != y.sideTypes || x.isSpike != y.isSpike ||
        x.isSwitcher != y.isSwitcher || x.finish != y.finish ||
        x.obstacle.has_value() != y.obstacle.has_value())
      return false;
    // The check above has made sure that both floors have an obstacle or neither does, so testing
    // x is enough to read y.
    if (x.obstacle && (x.obstacle->type != y.obstacle->type || x.obstacle->x != y.obstacle->x ||
                       x.obstacle->length != y.obstacle->length ||
                       x.obstacle->shootDelay != y.obstacle->shootDelay))
      return false;
  }
  return true;
}

TEST_F(LayoutTest, TheSameLevelGivesTheSameColumn) {
  std::optional<LevelsError> err;
  const GameSettings gs = GameSettings::Shipped(err);
  for (int level : {1, 37, 91, 250}) {
    const auto a = BuildLevelLayout(gs, level, 5);
    // The first build has left the generator in another state, so equal columns show that each
    // build sets its own seed.
    const auto b = BuildLevelLayout(gs, level, 5);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(SameLayout(*a, *b)) << "level " << level;
  }
  EXPECT_FALSE(SameLayout(*BuildLevelLayout(gs, 41, 5), *BuildLevelLayout(gs, 42, 5)));
}

// Every shipped level, through the first pass of the repeating block.
TEST_F(LayoutTest, EveryShippedColumnKeepsTheRules) {
  std::optional<LevelsError> err;
  const GameSettings gs = GameSettings::Shipped(err);
  ASSERT_FALSE(err.has_value());
  const int levels = static_cast<int>(gs.hardSettings.size()) + 40;
  for (int level = 1; level <= levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const auto layout = BuildLevelLayout(gs, level, 5);
    ASSERT_TRUE(layout.has_value());
    const HardSettings& row = layout->row;
    const int height = row.levelHeight;
    // Index into the difficulty tables, which count from 0. Coin levels use the entry of
    // difficulty 1 whatever their row says.
    const int hl = (row.coinLevel ? 1 : row.hardLevel) - 1;
    EXPECT_EQ(layout->maxFloors, level == 1 ? 25 : 19);
    int finishes = 0;
    // Far enough below floor 1 that the first obstacle or spike passes the distance checks.
    int lastObstacle = -100;
    std::array<int, 2> lastSpike{-100, -100};
    const FloorRecord* below = nullptr;
    for (const FloorRecord& f : layout->floors) {
      if (f.n == 0) {
        // The last floor of the first stack stays here, so floor 1 has a floor below it to compare
        // with.
        below = &f;
        continue;
      }
      SCOPED_TRACE("floor " + std::to_string(f.n));
      finishes += f.finish;
      EXPECT_EQ(f.finish, f.n == height);
      const bool narrow = f.width <= GameController::kNarrowWidth;
      const ObstacleType kind = f.obstacle ? f.obstacle->type : ObstacleType::Undefined;
      // A coin is stored as an obstacle but does not count as one: it may stand on a narrow floor
      // and does not affect the distance between obstacles.
      const bool obstacle = f.obstacle && kind != ObstacleType::Coin;
      if (narrow) {
        EXPECT_FALSE(f.isSpike[0] || f.isSpike[1]);
        EXPECT_FALSE(obstacle);
      }
      // With a height of 20, floor 18 is the last that may hold an obstacle or a coin. Spikes and
      // switchers stop earlier, at floor 15.
      if (f.n > height - 2) {
        EXPECT_FALSE(f.obstacle.has_value());
      }
      if (f.n > height - 5) {
        EXPECT_FALSE(f.isSpike[0] || f.isSpike[1] || f.isSwitcher[0] || f.isSwitcher[1]);
      }
      if (f.n > height) {
        EXPECT_EQ(f.sideTypes, below->sideTypes);
      }
      if (row.coinLevel) {
        EXPECT_EQ(f.sideTypes, (std::array<T, 2>{T::Wall_0, T::Wall_0}));
        EXPECT_TRUE(!f.obstacle || kind == ObstacleType::Coin);
      }
      // Both need walls clear of spikes and switchers. A laser needs two straight walls, while one
      // is enough for a cannon.
      if (kind == ObstacleType::Cannon || kind == ObstacleType::Laser) {
        EXPECT_FALSE(f.isSpike[0] || f.isSpike[1] || f.isSwitcher[0] || f.isSwitcher[1]);
        if (kind == ObstacleType::Laser) {
          EXPECT_TRUE(IsStraight(f.sideTypes[0]) && IsStraight(f.sideTypes[1]));
          EXPECT_FLOAT_EQ(f.obstacle->shootSpeed, GameParams::maxLaserSpeed[hl]);
        } else {
          EXPECT_TRUE(IsStraight(f.sideTypes[0]) || IsStraight(f.sideTypes[1]));
        }
      }
      if (kind == ObstacleType::Platform) {
        EXPECT_GE(f.obstacle->length, 1);
        // The size limit itself is excluded, so the longest platform is one shorter.
        EXPECT_LT(f.obstacle->length, GameParams::maxPlatformSize[hl]);
      }
      if (obstacle) {
        // A counter of d leaves d floors free before the next obstacle. With a lowest delay of 5,
        // an obstacle on floor 7 allows the next on floor 13 at the earliest.
        EXPECT_GE(f.n - lastObstacle, GameParams::obstacleDelay[hl][0] + 1);
        lastObstacle = f.n;
      }
      for (int side = 0; side < 2; ++side) {
        if (!f.isSpike[side]) continue;
        // The same distance rule, kept for each side on its own, so a left spike does not hold
        // back a right one.
        EXPECT_GE(f.n - lastSpike[side], GameParams::spikeDelay[hl][0] + 1);
        lastSpike[side] = f.n;
      }
      below = &f;
    }
    // The check inside the loop would also pass if the finish floor were absent from the list, so
    // the count has to be tested too.
    EXPECT_EQ(finishes, 1);
  }
}

}  // namespace
}  // namespace zz
