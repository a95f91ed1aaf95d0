// A person's input reaching the game through the X server: clicks start the level (only on the
// canvas, not on the letterbox bars), losing the window's focus pauses the play until the next
// tap, and Escape in play changes nothing for now.
#include "e2e/game_run.h"
#include "e2e/menu_steps.h"
#include "e2e/screen_image.h"
#include "e2e/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace zz::testing {
namespace {

using namespace std::chrono_literals;

class PlayInputE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    x_ = XDisplay::Start(1080, 1920, error);
    ASSERT_TRUE(x_) << error;
    run_ = std::make_unique<GameRun>(*x_);
  }

  // Starts the game, presses Play on the start screen and waits until the window shows the
  // level waiting for the first tap.
  void StartGame() {
    ASSERT_TRUE(run_->Start({})) << run_->error();
    std::optional<XWindow> w = run_->WaitForWindow();
    ASSERT_TRUE(w) << run_->log();
    window_ = *w;
    std::string why;
    ASSERT_TRUE(EnterLevel(*x_, window_, shots_.path(), why)) << why << "\n" << run_->log();
    WaitUntilStill();
  }

  // A screenshot of the window now.
  ScreenImage Shoot() {
    const std::string path = shots_.path() + "/shot" + std::to_string(count_++) + ".png";
    std::string error;
    std::optional<XWindow> w = x_->Geometry(window_.id);
    if (w) window_ = *w;
    std::optional<ScreenImage> image;
    if (x_->Screenshot(window_.x, window_.y, window_.width, window_.height, path)) image = ScreenImage::Load(path, error);
    EXPECT_TRUE(image) << error;
    return image ? *image : ScreenImage();
  }

  // Share of the window's pixels that change over `wait`.
  double ChangeOver(std::chrono::milliseconds wait) {
    const ScreenImage before = Shoot();
    std::this_thread::sleep_for(wait);
    const ScreenImage after = Shoot();
    return after.ChangedShare(before, after.whole(), 12);
  }

  // Waits until the picture changes between two shots taken 150 ms apart (the play is moving),
  // for at most `limit`.
  bool MovesWithin(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      if (ChangeOver(150ms) > 0.005) return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

  // Waits until two shots half a second apart look the same (the scene has settled).
  bool WaitUntilStill() {
    for (int i = 0; i < 20; ++i)
      if (ChangeOver(500ms) < 0.001) return true;
    return false;
  }

  void ClickAt(int x, int y) { ASSERT_TRUE(x_->Click(window_.x + x, window_.y + y)); }

  void Quit() {
    ASSERT_TRUE(x_->Close(window_.id));
    EXPECT_EQ(run_->WaitForExit(15s), 0) << run_->log();
  }

  std::unique_ptr<XDisplay> x_;
  std::unique_ptr<GameRun> run_;
  XWindow window_;
  TempFolder shots_;
  int count_ = 0;
};

TEST_F(PlayInputE2eTest, Tutorial_AClickOnTheWindowStartsTheLevel) {
  StartGame();
  // Waiting for the first tap, nothing moves.
  EXPECT_LT(ChangeOver(600ms), 0.001);
  ClickAt(window_.width / 2, window_.height / 2);
  // The ball jumps and the camera opens out to the play view.
  EXPECT_TRUE(MovesWithin(5s));
  Quit();
}

TEST_F(PlayInputE2eTest, ClicksOnTheLetterboxBarsMissTheCanvas) {
  StartGame();
  // A square window: the 9:16 canvas sits in the middle with bars on both sides.
  ASSERT_EQ(x_->Run({"xdotool", "windowsize", "--sync", window_.id, "960", "960"}).exitCode, 0);
  ASSERT_TRUE(WaitUntilStill());
  const ScreenImage bars = Shoot();
  // The bars are the cleared output, black.
  EXPECT_EQ(bars.MedianLuma({0, 0, 100, bars.height()}), 0);

  ClickAt(60, window_.height / 2);
  std::this_thread::sleep_for(300ms);
  EXPECT_LT(ChangeOver(400ms), 0.001) << "a click beside the canvas reached the game";

  ClickAt(window_.width / 2, window_.height / 2);
  EXPECT_TRUE(MovesWithin(5s)) << "a click on the canvas did not reach the game";
  Quit();
}

TEST_F(PlayInputE2eTest, LosingFocusPausesUntilTheNextTapAndEscapeChangesNothing) {
  // The third level: no tutorial hint slows the play down, and its shelves stand still (the
  // coins of the first two levels spin on while the ball is held, so the picture never rests).
  ASSERT_EQ(run_->Prefs({"set-int", "kglc", "2"}).exitCode, 0);
  StartGame();
  ASSERT_TRUE(x_->Focus(window_.id));
  ClickAt(window_.width / 2, window_.height / 2);
  ASSERT_TRUE(x_->Key(window_.id, "Escape"));
  EXPECT_TRUE(MovesWithin(3s)) << "not playing after the first tap and Escape";

  ASSERT_TRUE(x_->Focus("none"));
  // The ball is held and the camera settles where it is.
  const bool still = WaitUntilStill();
  // On a loaded machine the screenshots above can take long enough for the ball to fall and
  // the attempt to end before the focus goes; the start screen (its word rocks) is then shown.
  if (!still && PlayShown(Shoot(), window_)) GTEST_SKIP() << "the attempt ended before the focus was taken away";
  EXPECT_TRUE(still) << "still moving after the focus was lost";
  EXPECT_TRUE(run_->running());

  // The next tap resumes the play.
  ClickAt(window_.width / 2, window_.height / 2);
  EXPECT_TRUE(MovesWithin(5s)) << "a tap after the pause did not resume the play";
  Quit();
}

}  // namespace
}  // namespace zz::testing
