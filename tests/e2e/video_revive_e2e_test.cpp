// A revive paid with a rewarded video, played the way a person plays it in the window: one tap
// and no more, so the ball falls; the continue offer; a click on its video button; the video's
// countdown watched to the end; its close button; the same attempt going on.
//
// The ad network is made certain and quick through the remote settings (every load fills at
// once, a video lasts 3 s), and the run starts on the second level so no tutorial hint slows the
// fall down.
#include "e2e/game_look.h"
#include "e2e/canvas_window_fixture.h"
#include "e2e/game_run.h"
#include "e2e/menu_steps.h"
#include "e2e/screen_image.h"
#include "e2e/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace zz::testing {
namespace {

using namespace std::chrono_literals;

// The offer's panel hangs 60 above the centre (1150 high, top at 325); its button stack starts
// 850 below the panel's top minus half the stack (520): the video button is the stack's first,
// 160 high.
constexpr CanvasPoint kWatchButton{540, 995};
// The video's close button: 140 square, its centre 110 in from the top right corner.
constexpr CanvasPoint kVideoClose{970, 110};
// The first-tap button's "TAP TO PLAY" under the hand.
constexpr CanvasPoint kTapLabel{540, 1515};

// The video button's green under the label, as drawn (a tinted panel sprite).
bool IsButtonGreen(Rgb c) { return c.g > 140 && c.g > c.r + 60 && c.g > c.b + 40; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class VideoReviveE2eTest : public CanvasWindowFixture {
 protected:
  void SetUp() override {
    StartDisplayAndRun();
    if (HasFatalFailure()) return;
    std::ofstream(run_->dataDir() + "/remote-config.json")
        << "{\"UseServerTime\": 0, \"AdsLocalFillRate\": 1, \"AdsLocalLoadSeconds\": 0,"
           " \"AdsLocalVideoSeconds\": 3}\n";
    ASSERT_EQ(run_->Prefs({"set-int", "kglc", "1"}).exitCode, 0);
  }


  double ChangeOver(std::chrono::milliseconds wait) {
    const ScreenImage before = Shoot("before");
    std::this_thread::sleep_for(wait);
    const ScreenImage after = Shoot("after");
    return after.ChangedShare(before, after.whole(), 12);
  }

  bool WaitUntilStill() {
    for (int i = 0; i < 20; ++i)
      if (ChangeOver(500ms) < 0.001) return true;
    return false;
  }

};

TEST_F(VideoReviveE2eTest, Tutorial_AWatchedVideoRevivesTheBallAndTheAttemptGoesOn) {
  ASSERT_TRUE(run_->Start({})) << run_->error();
  std::optional<XWindow> w = run_->WaitForWindow();
  ASSERT_TRUE(w) << run_->log();
  window_ = *w;
  std::string why;
  ASSERT_TRUE(EnterLevel(*x_, window_, shots_.path(), why)) << why << "\n" << run_->log();
  ASSERT_TRUE(WaitUntilStill());
  const ScreenImage waiting = Shoot("waiting_for_tap");
  const Box tapLabel = AroundInWindow(kTapLabel, 200, 40);
  const auto white = [](Rgb c) { return c.luma() > 220; };
  ASSERT_GT(waiting.Share(tapLabel, white), 0.05) << "no first-tap button at the start";

  // One tap starts the level; with no turn the ball runs off the path and falls.
  ClickCanvas({540, 1200});
  const Box watchBox = AroundInWindow(kWatchButton, 280, 60);
  std::optional<ScreenImage> offer = PollFor("offer", 15s, [&](const ScreenImage& s) {
    return s.Share(watchBox, IsButtonGreen) > 0.4;
  });
  ASSERT_TRUE(offer) << "no continue offer with a video button after the fall";
  // The panel pops open over the dimmed game (its countdown ring drains on, so the picture never
  // stands still).
  offer = PollFor("offer_open", 5s, [&](const ScreenImage& s) {
    return s.Share(watchBox, IsButtonGreen) > 0.4 && ReadGameLook(s).dimmed;
  });
  ASSERT_TRUE(offer) << "the continue offer never stood open over the dimmed game";
  EXPECT_LT(offer->Share(tapLabel, white), 0.01);

  // The video covers the game: a dark backdrop, the offer's green gone. The offer takes no press
  // in its first 0.4 s, so a click that came too soon is made again.
  const Box wholeBox{0, 0, window_.width, window_.height};
  std::optional<ScreenImage> video = ActUntil(
      "video", [&] { ClickCanvas(kWatchButton); },
      [&](const ScreenImage& s) { return s.Share(watchBox, IsButtonGreen) < 0.02 && s.MedianLuma(wholeBox) < 30; },
      5, 1500ms);
  ASSERT_TRUE(video) << "no video overlay after the clicks on the video button";
  const Box closeBox = AroundInWindow(kVideoClose, 70, 70);
  const double closeBefore = video->Share(closeBox, [](Rgb c) { return c.luma() > 200; });

  // At the end of the countdown the close button lights up in full white.
  std::optional<ScreenImage> ended = PollFor("video_ended", 10s, [&](const ScreenImage& s) {
    return s.Share(closeBox, [](Rgb c) { return c.luma() > 200; }) > closeBefore + 0.05;
  });
  ASSERT_TRUE(ended) << "the video's close button never lit up (countdown not over?)";
  ClickCanvas(kVideoClose);

  // Revived: the overlay is gone and the level waits for a tap where the ball stands, without the
  // offer; the picture is neither the offer's nor the video's.
  std::optional<ScreenImage> revived = PollFor("revived", 8s, [&](const ScreenImage& s) {
    return s.MedianLuma(wholeBox) >= 30 && s.Share(watchBox, IsButtonGreen) < 0.02 && !ReadGameLook(s).dimmed;
  });
  ASSERT_TRUE(revived) << "the game did not come back after the video";
  EXPECT_GT(revived->ChangedShare(*offer, revived->whole(), 24), 0.05);
  EXPECT_TRUE(WaitUntilStill()) << "the revived ball did not wait for a tap";
  const ScreenImage held = Shoot("revived_waiting");
  EXPECT_GT(held.Share(tapLabel, white), 0.05) << "no first-tap button after the revive";
  // Not the level's start again: that shows the close view of the ball, the column's walls
  // out of sight; the revive keeps the play view, light walls down both edges.
  const Box leftWall = AroundInWindow({35, 960}, 25, 900);
  EXPECT_LT(waiting.Share(leftWall, white), 0.05);
  EXPECT_GT(held.Share(leftWall, white), 0.3);
  EXPECT_TRUE(ReadGameLook(held).ball) << Describe(ReadGameLook(held));
  EXPECT_GT(held.ChangedShare(waiting, held.whole(), 24), 0.02);

  ClickCanvas({540, 1200});
  std::this_thread::sleep_for(200ms);
  EXPECT_GT(ChangeOver(200ms), 0.005) << "a tap after the revive did not resume the play";

  ASSERT_TRUE(x_->Close(window_.id));
  EXPECT_EQ(run_->WaitForExit(15s), 0) << run_->log();

  const std::string events = ReadText(run_->dataDir() + "/events.jsonl");
  EXPECT_NE(events.find(R"("name":"ContinueComplete_","parameters":{"type":"VIDEO"})"), std::string::npos)
      << events;
  EXPECT_NE(events.find(R"("name":"WatchedVideo_","parameters":{"type":"REVIVE"})"), std::string::npos)
      << events;
  EXPECT_NE(events.find(R"("name":"rewarded_receive_reward")"), std::string::npos) << events;
}

}  // namespace
}  // namespace zz::testing
