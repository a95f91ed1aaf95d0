// The built-in player held to a person's limits, and the beginner's rhythm, in whole attempts:
// no tap comes sooner than the reaction after the ball starts to fall, nor sooner than a third
// of a second after the tap before; the beginner taps exactly a reaction after each fall.
#include "engine/physics/rigidbody2d.h"
#include "engine/storage/preference_store.h"
#include "game/game_controller.h"
#include "game/player_controller.h"
#include "screens/sim_attempt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace zz {
namespace {

struct StyleCase {
  const char* name;
  ZigzagBot::Style style;
  int level;
  bool exact;  // every tap comes right at the earliest moment the style allows
};

class BotStyleTest : public ::testing::TestWithParam<StyleCase> {
 protected:
  void SetUp() override {
    PreferenceStore::Close();
    std::optional<LevelsError> err;
    settings = GameSettings::Shipped(err);
    ASSERT_FALSE(err.has_value());
  }
  void TearDown() override { PreferenceStore::Close(); }
  GameSettings settings;
};

TEST_P(BotStyleTest, NoTapComesSoonerThanAPersonsCould) {
  const StyleCase& c = GetParam();
  SimOptions o;
  o.level = c.level;
  o.botStyle = c.style;
  o.tutorial = false;
  SimSession s(o, settings);
  ASSERT_TRUE(s.error().empty());
  // The frame before which the ball was first seen falling since the last tap.
  std::vector<int64_t> fallSeen;
  bool rose = false;
  int64_t fall = -1;
  size_t taps = 0;
  std::vector<int64_t> tapFrames, cues;
  while (s.Step()) {
    const SimResult r = s.Result();
    if (r.taps.size() > taps) {  // the press before this frame
      taps = r.taps.size();
      tapFrames.push_back(static_cast<int64_t>(r.taps.back()));
      cues.push_back(fall);
      rose = false;
      fall = -1;
    }
    const GameController* gc = s.gc();
    if (!gc || gc->gameState == GameController::GameState::GameOver) continue;
    const float vy = gc->player->rb->velocity().y;
    if (vy > 0) rose = true;
    if (rose && vy <= 0 && fall < 0) fall = static_cast<int64_t>(s.frame()) + 1;
  }
  ASSERT_GT(tapFrames.size(), 10u);
  const int reaction = static_cast<int>(std::lround(c.style.reaction * 60));
  const int gap = static_cast<int>(std::lround(c.style.minTapGap * 60));
  int atTheEarliest = 0;
  for (size_t i = 1; i < tapFrames.size(); ++i) {  // the first tap presses the first-tap button
    ASSERT_GE(cues[i], 0) << "tap " << i << " at frame " << tapFrames[i] << " came before the ball fell";
    EXPECT_GE(tapFrames[i] - cues[i], reaction) << "tap " << i << " at frame " << tapFrames[i];
    EXPECT_GE(tapFrames[i] - tapFrames[i - 1], gap) << "tap " << i << " at frame " << tapFrames[i];
    atTheEarliest += tapFrames[i] - cues[i] == reaction;
  }
  if (c.exact) {
    EXPECT_EQ(atTheEarliest, static_cast<int>(tapFrames.size()) - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BotStyleTest,
                         ::testing::Values(StyleCase{"QuickPerson", ZigzagBot::HumanLimits(0.2f), 4, false},
                                           StyleCase{"SlowPerson", ZigzagBot::HumanLimits(0.3f), 10, false},
                                           StyleCase{"TooQuickIsHeldToAPerson", ZigzagBot::HumanLimits(0.05f), 4, false},
                                           StyleCase{"Beginner", ZigzagBot::Beginner(0.25f), 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BotStyleLimitsTest, APersonsLimitsAreAtLeastTheQuickestReaction) {
  EXPECT_FLOAT_EQ(ZigzagBot::HumanLimits(0.05f).reaction, ZigzagBot::kHumanReaction);
  EXPECT_FLOAT_EQ(ZigzagBot::HumanLimits(0.3f).reaction, 0.3f);
  EXPECT_FLOAT_EQ(ZigzagBot::HumanLimits(0.3f).minTapGap, 1.0f / 3);
  EXPECT_TRUE(ZigzagBot::HumanLimits(0.3f).plans);
  EXPECT_FALSE(ZigzagBot::Beginner(0.25f).plans);
}

}  // namespace
}  // namespace zz
