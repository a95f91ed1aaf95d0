// The difficulty figure: the share of reaction times at which the built-in player, held to a
// person's limits, wins a level. A short gentle level is won even slowly, a long one whose lava
// outruns any person is won by nobody, and the same level gives the same figure every time.
#include "screens/difficulty.h"

#include "engine/storage/preference_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

GameSettings OneRow(const std::string& row) {
  GameSettings gs;
  gs.levelAsset = "header\n" + row;
  EXPECT_FALSE(gs.ApplyLevels().has_value());
  return gs;
}

class DifficultyTest : public ::testing::Test {
 protected:
  void TearDown() override { PreferenceStore::Close(); }
};

TEST_F(DifficultyTest, Tutorial_AGentleLevelIsWonEvenSlowlyAndAFastLavaByNobody) {
  // A short coin level: the slowest lava, nothing in the way.
  GameSettings gentle = OneRow("gentle;1;1;10;;;;;;;;;;;;;;1;10");
  const LevelDifficulty easy = MeasureDifficulty(1, gentle, DifficultyOptions{});
  ASSERT_TRUE(easy.error.empty()) << easy.error;
  EXPECT_TRUE(easy.coinLevel);
  EXPECT_EQ(easy.hardLevel, 1);
  EXPECT_TRUE(easy.beginnerWins);
  EXPECT_GE(easy.figure, 0.25);
  EXPECT_TRUE(easy.wins.front());  // the quickest reaction wins what slower ones win

  // The fastest lava over a long column outruns a person's best climb.
  GameSettings fast = OneRow("race;1;5;120;1;1;1;50;50;;;;;20;;1;;;10");
  const LevelDifficulty hard = MeasureDifficulty(1, fast, DifficultyOptions{});
  ASSERT_TRUE(hard.error.empty());
  EXPECT_EQ(hard.hardLevel, 5);
  EXPECT_EQ(hard.figure, 0);
  EXPECT_FALSE(hard.beginnerWins);
}

TEST_F(DifficultyTest, TheFigureIsTheShareWonAndRepeats) {
  std::optional<LevelsError> err;
  GameSettings gs = GameSettings::Shipped(err);
  ASSERT_FALSE(err.has_value());
  DifficultyOptions o;
  o.reactions = {0.2f, 0.25f, 0.3f, 0.35f};
  const LevelDifficulty a = MeasureDifficulty(4, gs, o);
  ASSERT_EQ(a.wins.size(), 4u);
  int won = 0;
  for (bool w : a.wins) won += w;
  EXPECT_DOUBLE_EQ(a.figure, won / 4.0);
  EXPECT_EQ(a.row, 3);
  const LevelDifficulty b = MeasureDifficulty(4, gs, o);
  EXPECT_EQ(b.wins, a.wins);
  EXPECT_EQ(b.beginnerWins, a.beginnerWins);
}

// The game's own first levels: a beginner's rhythm wins the first, the second is no harder
// than the three after it, and a person's limits win each of them.
TEST_F(DifficultyTest, TheFirstLevelsSuitABeginner) {
  std::optional<LevelsError> err;
  GameSettings gs = GameSettings::Shipped(err);
  ASSERT_FALSE(err.has_value());
  std::vector<LevelDifficulty> d;
  for (int level = 1; level <= 5; ++level) d.push_back(MeasureDifficulty(level, gs, DifficultyOptions{}));
  EXPECT_TRUE(d[0].beginnerWins);
  for (int i = 2; i <= 4; ++i) EXPECT_GE(d[1].figure, d[static_cast<size_t>(i)].figure) << "level " << i + 1;
  for (const LevelDifficulty& l : d) EXPECT_GT(l.figure, 0) << "level " << l.level;
}

TEST_F(DifficultyTest, BadLevelsAreRefused) {
  GameSettings empty;
  EXPECT_FALSE(MeasureDifficulty(1, empty, DifficultyOptions{}).error.empty());
  GameSettings gs = OneRow("gentle;1;1;10;;;;;;;;;;;;;;1;10");
  EXPECT_FALSE(MeasureDifficulty(0, gs, DifficultyOptions{}).error.empty());
}

}  // namespace
}  // namespace zz
