// The levels text built into the game: it reads cleanly and its rows make a real difficulty
// curve for players, also through the repeating block after the last row.
#include "game/game_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

class LevelsContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<LevelsError> err;
    gs = GameSettings::Shipped(err);
    ASSERT_FALSE(err.has_value()) << err->ToString();
  }
  // The row played at 1-based level number `level`.
  const HardSettings& At(int level) const { return gs.hardSettings[gs.RowForLevel(level - 1)]; }
  static bool Has(const HardSettings& r, float Weights::*kind) { return r.weights.*kind > 0; }

  GameSettings gs;
};

TEST_F(LevelsContentTest, Tutorial_TheShippedTableIsReadAtStartUp) {
  EXPECT_GE(gs.hardSettings.size(), 100u);
  EXPECT_GT(gs.repeatFromIndex, 0);
  EXPECT_LT(gs.repeatFromIndex, static_cast<int>(gs.hardSettings.size()));
  // One row per level, so the row of level N is row N - 1 until the table runs out.
  for (size_t i = 0; i < gs.hardSettings.size(); ++i)
    EXPECT_EQ(gs.hardSettings[i].toLevel, static_cast<int>(i) + 1) << gs.hardSettings[i].name;
  EXPECT_EQ(At(1).name, gs.hardSettings[0].name);
}

TEST_F(LevelsContentTest, FirstLevelsAreShortAndGentle) {
  for (int level = 1; level <= 3; ++level) {
    EXPECT_EQ(At(level).hardLevel, 1) << level;
    EXPECT_LE(At(level).levelHeight, 20) << level;
    EXPECT_FALSE(At(level).weights.platforms.spikeSide) << level;
  }
  EXPECT_LT(At(1).levelHeight, At(60).levelHeight);
}

// A person's quickest climb (a tap 0.2 s after each fall) is about 4 units a second: the lava
// of difficulty 4 and 5 (4.5 and 5 units a second) would outrun every player, so the table
// stays at difficulty 3 or below, and at 3 only later on.
TEST_F(LevelsContentTest, TheLavaNeverOutrunsAPerson) {
  for (int level = 1; level <= 400; ++level) EXPECT_LE(At(level).hardLevel, 3) << level;
  for (int level = 1; level <= 60; ++level) EXPECT_LE(At(level).hardLevel, 2) << level;
  bool seen = false;
  for (int level = 61; level <= 400; ++level) seen |= At(level).hardLevel == 3;
  EXPECT_TRUE(seen);
}

TEST_F(LevelsContentTest, DifficultyClimbsOneStepAtATime) {
  int previous = 1;
  for (int level = 1; level <= 400; ++level) {
    const HardSettings& r = At(level);
    if (r.coinLevel) continue;
    EXPECT_LE(r.hardLevel, previous + 1) << "level " << level << " " << r.name;
    previous = r.hardLevel;
  }
}

// The first two levels are plain columns (nothing but the lava, flat walls) for a beginner's
// rhythm; after them a coin level comes at least every twelve levels as a breather.
TEST_F(LevelsContentTest, CoinLevelsFirstAndThenAtLeastEveryTwelveLevels) {
  EXPECT_TRUE(At(1).coinLevel);
  EXPECT_TRUE(At(2).coinLevel);
  std::vector<int> coinLevels;
  // Three passes through the repeating block check the seam after the last row too.
  for (int level = 1; level <= 400; ++level)
    if (At(level).coinLevel) coinLevels.push_back(level);
  for (size_t i = 1; i < coinLevels.size(); ++i) {
    const int gap = coinLevels[i] - coinLevels[i - 1];
    EXPECT_LE(gap, 12) << "between levels " << coinLevels[i - 1] << " and " << coinLevels[i];
  }
  EXPECT_GE(coinLevels.size(), 400u / 12);
}

TEST_F(LevelsContentTest, EachObstacleKindComesAloneBeforeKindsMix) {
  struct Kind {
    const char* name;
    float Weights::*weight;
  };
  const Kind kinds[] = {{"cannon", &Weights::cannon},
                        {"laser", &Weights::laser},
                        {"platform", &Weights::platform}};
  for (const Kind& k : kinds) {
    const HardSettings* first = nullptr;
    for (const HardSettings& r : gs.hardSettings)
      if (!r.coinLevel && Has(r, k.weight)) {
        first = &r;
        break;
      }
    ASSERT_NE(first, nullptr) << k.name << " never appears";
    int kindsInRow = 0;
    for (const Kind& other : kinds) kindsInRow += Has(*first, other.weight);
    EXPECT_EQ(kindsInRow, 1) << k.name << " first appears mixed, in " << first->name;
  }
}

TEST_F(LevelsContentTest, EachPlatformMotionComesAloneFirst) {
  struct Motion {
    const char* name;
    int Platforms::*percent;
  };
  const Motion motions[] = {{"static", &Platforms::staticPercent},
                            {"move", &Platforms::movePercent},
                            {"rotate", &Platforms::rotatePercent},
                            {"moveRotate", &Platforms::moveRotatePercent}};
  for (const Motion& m : motions) {
    for (const HardSettings& r : gs.hardSettings) {
      if (r.coinLevel || r.weights.platform <= 0 || r.weights.platforms.*m.percent == 0) continue;
      EXPECT_EQ(r.weights.platforms.*m.percent, 100) << m.name << " first appears in " << r.name;
      break;
    }
  }
}

TEST_F(LevelsContentTest, SpikedWallsAndSwitchersComeLater) {
  for (int level = 1; level <= 20; ++level) {
    EXPECT_FALSE(At(level).weights.platforms.spikeSide) << level;
    EXPECT_FALSE(At(level).weights.platforms.switcherSide) << level;
    EXPECT_EQ(At(level).weights.platforms.switchPercent, 0) << level;
  }
  for (int level = 21; level <= 30; ++level)
    EXPECT_FALSE(At(level).weights.platforms.switcherSide) << level;
}

TEST_F(LevelsContentTest, PlatformRowsShareOutAHundredPercent) {
  for (const HardSettings& r : gs.hardSettings) {
    if (r.coinLevel || r.weights.platform <= 0) continue;
    const Platforms& p = r.weights.platforms;
    EXPECT_EQ(p.staticPercent + p.movePercent + p.rotatePercent + p.moveRotatePercent, 100)
        << r.name;
    EXPECT_LE(p.spikePercent + p.switchPercent, 100) << r.name;
  }
}

}  // namespace
}  // namespace zz
