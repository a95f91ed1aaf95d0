// Flashes in play: the background's on wall hits and the HUD's white screens never come more
// than three in any second, and the reduced-flashing switch (stored, or for one run) drops the
// wall flash, dims the rest and keeps the camera still.
#include "engine/core/time.h"
#include "game/play_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zz::testing {
namespace {

class PlayFlashesTest : public PlayTest {};

// Most flash starts within any one second.
int MostInASecond(std::vector<double> starts) {
  std::sort(starts.begin(), starts.end());
  int most = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    const auto end = std::upper_bound(starts.begin(), starts.end(), starts[i] + 1.0 - 1e-9);
    most = std::max(most, static_cast<int>(end - (starts.begin() + i)));
  }
  return most;
}

TEST_F(PlayFlashesTest, NoMoreThanThreeFlashesInAnySecondOfHurriedPlay) {
  PlayRig rig({TestRow{.levelHeight = 40}}, 2);
  rig.Begin();  // the ball waits for its first tap, so nothing else ends the attempt
  rig.Run(0.2f);
  // Wall hits six times a second, the super ball's shield breaking twice, then the win: every
  // flash is counted where it starts, the background's and the HUD's alike.
  std::vector<double> starts;
  int wallFlashes = 0;
  float lastBg = rig.gc->BgMatFlash;
  size_t hudSeen = rig.hud.flashes.size();
  for (int frame = 0; frame < 4 * 60; ++frame) {
    if (frame % 10 == 0) rig.gc->TouchWall({4, 0, 0});
    if (frame == 65 || frame == 130) {
      rig.gc->TurnOnSuperBall();
      rig.gc->TurnOffSuperBall();
    }
    if (frame == 200) rig.gc->PlayerWin();
    const double now = Time::unscaledTimeAsDouble();
    if (rig.gc->BgMatFlash > lastBg) {
      starts.push_back(now);
      ++wallFlashes;
    }
    lastBg = rig.gc->BgMatFlash;
    for (; hudSeen < rig.hud.flashes.size(); ++hudSeen) starts.push_back(now);
    rig.Frames(1);
  }
  EXPECT_LE(MostInASecond(starts), 3);
  EXPECT_GE(wallFlashes, 5) << "the walls still flash, evenly";
  EXPECT_EQ(rig.hud.flashes.back(), (Vec2{0, 1})) << "the win's flash always shows";
}

TEST_F(PlayFlashesTest, ReducedFlashingDropsTheWallFlashDimsTheOthersAndHoldsTheCamera) {
  struct Case {
    const char* name;
    bool stored;   // the player's switch
    bool thisRun;  // --reduce-flashing
    bool reduced;
  };
  const Case cases[] = {{"neither", false, false, false},
                        {"the stored switch", true, false, true},
                        {"the command line", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    PreferenceStore::Close();
    PlayRig rig({TestRow{.levelHeight = 40}}, 2);
    rig.dm->reduceFlashing = c.stored;
    rig.dm->reduceFlashingThisRun = c.thisRun;
    rig.Begin();
    EXPECT_EQ(rig.gc->reduceFlashing, c.reduced);
    rig.gc->FirstTap();
    rig.Run(0.2f);
    rig.gc->TouchWall({4, 0, 0});
    EXPECT_EQ(rig.gc->BgMatFlash, c.reduced ? 0.0f : 1.0f);

    rig.Run(1);
    rig.gc->PlayerGameOver();
    float widest = 0;
    for (int f = 0; f < 60; ++f) {
      rig.Frames(1);
      widest = std::max(widest, std::abs(rig.camera->node()->localPosition().x));
    }
    ASSERT_FALSE(rig.hud.flashes.empty());
    const float lossAlpha = c.reduced ? GameController::kReducedFlashAlpha : 1.0f;
    EXPECT_EQ(rig.hud.flashes.back(), (Vec2{0.2f, lossAlpha}));
    if (c.reduced)
      EXPECT_EQ(widest, 0) << "no camera shake";
    else
      EXPECT_GT(widest, 0.3f);
    rig.dm->reduceFlashingThisRun = false;
  }
}

}  // namespace
}  // namespace zz::testing
