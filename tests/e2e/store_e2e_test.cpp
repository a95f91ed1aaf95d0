// The ball store played the way a person uses it, in the window: from the start screen the store
// button, a touch of a coin ball the player can afford, the buy button; then a restart, where the
// ball is still owned and in use and the game scene's ball wears it.
//
// The player starts with exactly the 300 coins of ball 1 ("coins_300"), so the buy leaves none.
#include "e2e/canvas_window_fixture.h"
#include "e2e/game_run.h"
#include "e2e/screen_image.h"
#include "e2e/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zz::testing {
namespace {

using namespace std::chrono_literals;

// The start screen's store button: 230 left of and 330 below the centre.
constexpr CanvasPoint kStoreButton{310, 1290};
// The store: four tiles of 245 to a row under a 360 high header; ball 1 is the second tile.
constexpr CanvasPoint kBall1Tile{540 - 122.5f, 360 + 122.5f};
// The touched ball's button, 40 above the middle of the 560 high footer.
constexpr CanvasPoint kBuyButton{540, 1920 - 280 - 40};
// The game scene's ball waits at the middle of the screen for the first tap.
constexpr CanvasPoint kGameBall{540, 960};
constexpr CanvasPoint kTapLabel{540, 1515};

// The buy button's coin yellow.
bool IsBuyYellow(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 110; }
// The store's own dark backdrop (0.075, 0.082, 0.149).
bool IsStoreBackdrop(Rgb c) { return std::abs(c.r - 19) < 10 && std::abs(c.g - 21) < 10 && std::abs(c.b - 38) < 10; }
// Ball 1's stripes: warm yellow and orange ("FFC93C", "FF8A3D"); ball 0 is off-white.
bool IsSunnyStripe(Rgb c) { return c.r > 200 && c.g > 100 && c.g < 225 && c.b < 120; }

class StoreE2eTest : public CanvasWindowFixture {
 protected:
  void SetUp() override {
    StartDisplayAndRun();
    if (HasFatalFailure()) return;
    // Past the first run and the privacy notice, with exactly the price of ball 1.
    ASSERT_EQ(run_->Prefs({"set-int", "kgfr", "1"}).exitCode, 0);
    ASSERT_EQ(run_->Prefs({"set-bool", "kngpc", "true"}).exitCode, 0);
    ASSERT_EQ(run_->Prefs({"set-int", "kgcc", "300"}).exitCode, 0);
  }
  bool StoreShown(const ScreenImage& s) const {
    return s.Share(AroundInWindow({540, 1660}, 520, 240), IsStoreBackdrop) > 0.6;
  }

};

TEST_F(StoreE2eTest, Tutorial_ABallBoughtInTheStoreIsOwnedAndInUseAfterARestartAndTheGameBallWearsIt) {
  ASSERT_TRUE(run_->Start({})) << run_->error();
  std::optional<XWindow> w = run_->WaitForWindow();
  ASSERT_TRUE(w) << run_->log();
  window_ = *w;

  // The store button opens the store.
  ASSERT_TRUE(ActUntil("store", [&] { ClickCanvas(kStoreButton); }, [&](const ScreenImage& s) { return StoreShown(s); }))
      << "the store did not open from the start screen";
  // Touching the 300-coin ball shows its buy button.
  const Box buyBox = AroundInWindow(kBuyButton, 260, 60);
  ASSERT_TRUE(ActUntil("touched", [&] { ClickCanvas(kBall1Tile); },
                       [&](const ScreenImage& s) { return s.Share(buyBox, IsBuyYellow) > 0.4; }))
      << "no buy button after touching the coin ball";
  // Buying it: the buy button gives way to the in-use marker.
  ASSERT_TRUE(ActUntil("bought", [&] { ClickCanvas(kBuyButton); },
                       [&](const ScreenImage& s) { return s.Share(buyBox, IsBuyYellow) < 0.05 && StoreShown(s); }, 3))
      << "the buy did not go through";

  ASSERT_TRUE(x_->Close(window_.id));
  ASSERT_EQ(run_->WaitForExit(15s), 0) << run_->log();
  EXPECT_EQ(run_->Prefs({"get", "kgcsk"}).out, "1\n");
  EXPECT_EQ(run_->StoredInt("kngab_1"), 1);
  EXPECT_EQ(run_->StoredInt("kgcc"), 0);

  // A restart: Play from the start screen (Space on the bare menu), and the ball waiting in the
  // game scene is ball 1.
  ASSERT_TRUE(run_->Start({})) << run_->error();
  w = run_->WaitForWindow();
  ASSERT_TRUE(w) << run_->log();
  window_ = *w;
  const Box ballBox = AroundInWindow(kGameBall, 40, 40);
  const Box tapLabel = AroundInWindow(kTapLabel, 200, 40);
  std::optional<ScreenImage> game = ActUntil("game", [&] { ASSERT_TRUE(x_->Key(window_.id, "space")); },
                                             [&](const ScreenImage& s) {
                                               return s.Share(tapLabel, [](Rgb c) { return c.luma() > 220; }) > 0.05 &&
                                                      s.Share(ballBox, IsSunnyStripe) > 0.15;
                                             },
                                             // A second Space in the game would start the level.
                                             4, 10s);
  ASSERT_TRUE(game) << "the game scene's ball is not the bought one";
  ASSERT_TRUE(x_->Close(window_.id));
  ASSERT_EQ(run_->WaitForExit(15s), 0) << run_->log();
  EXPECT_EQ(run_->Prefs({"get", "kgcsk"}).out, "1\n");
  EXPECT_EQ(run_->StoredInt("kngab_1"), 1);
}

}  // namespace
}  // namespace zz::testing
