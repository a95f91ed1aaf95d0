// The menus in a real window with real clicks: a fresh folder starts on the splash, then the
// start screen with PLAY and LEVEL 1; Play starts level 1; after the attempt the start screen is
// back with its consolation banner and REPLAY; the settings switches, clicked, mute the sound and
// the music, and the stored switches survive a restart.
#include "e2e/game_look.h"
#include "e2e/game_run.h"
#include "e2e/menu_steps.h"
#include "e2e/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

namespace zz::testing {
namespace {

using namespace std::chrono_literals;

const std::string kGoldenDir = std::string(ZIGZAG_SOURCE_DIR) + "/tests/golden/";

// Share of the box's pixels within `tolerance` of the golden picture's (the same 540 x 960).
double Matching(const ScreenImage& shot, const ScreenImage& golden, Box box, int tolerance) {
  if (shot.width() != golden.width() || shot.height() != golden.height()) return 0;
  int same = 0, all = 0;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x) {
      const Rgb c = shot.At(x, y), g = golden.At(x, y);
      const int d = std::max({std::abs(c.r - g.r), std::abs(c.g - g.g), std::abs(c.b - g.b)});
      same += d <= tolerance ? 1 : 0;
      ++all;
    }
  return all ? static_cast<double>(same) / all : 0;
}

bool IsLogoBlue(Rgb c) { return c.b > 180 && c.r < 150 && c.b > c.g + 40; }

class MenusE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    x_ = XDisplay::Start(1080, 1920, error);
    ASSERT_TRUE(x_) << error;
  }
  ScreenImage Shoot(XWindow& w) {
    std::optional<ScreenImage> shot = ShootWindow(*x_, w, scratch_.path() + "/shot" + std::to_string(count_++) + ".png");
    EXPECT_TRUE(shot);
    return shot ? *shot : ScreenImage();
  }
  // Shoots until `ready(shot)` holds or `limit` passes; the last shot either way.
  template <class Ready>
  ScreenImage ShootUntil(XWindow& w, Ready ready, std::chrono::seconds limit = 15s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    ScreenImage shot = Shoot(w);
    while (!ready(shot) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(100ms);
      shot = Shoot(w);
    }
    return shot;
  }
  void ClickCanvas(const XWindow& w, float cx, float cy) {
    const WindowPoint p = CanvasToWindow(w, cx, cy);
    ASSERT_TRUE(x_->Click(w.x + p.x, w.y + p.y));
  }

  std::unique_ptr<XDisplay> x_;
  TempFolder scratch_;
  int count_ = 0;
};

TEST_F(MenusE2eTest, Tutorial_SplashThenPlayLevelOneThenBackWithAWordAndTheSwitchesKept) {
  GameRun run(*x_);
  ASSERT_TRUE(run.Start({})) << run.error();
  std::optional<XWindow> found = run.WaitForWindow();
  ASSERT_TRUE(found) << run.log();
  XWindow w = *found;

  // The first frames are the splash: the maker's logo in the middle, for 3.5 s. A loaded machine
  // may not have drawn it yet at the first shot, so it is looked for over a few shots.
  bool logo = false;
  for (int shot = 0; shot < 12 && !logo; ++shot)
    logo = Shoot(w).Share(CanvasBox(w, 0, 120, 300, 300), IsLogoBlue) > 0.2;
  EXPECT_TRUE(logo) << "no logo on the splash";

  // Then the start screen, as its golden image has it: PLAY and LEVEL 1 on the button.
  std::string why;
  ASSERT_TRUE(WaitForStartScreen(*x_, w, scratch_.path(), why)) << why << "\n" << run.log();
  std::string error;
  const std::optional<ScreenImage> first = ScreenImage::Load(kGoldenDir + "start_first_launch.png", error);
  ASSERT_TRUE(first) << error;
  const Box button = CanvasBox(w, kPlayX, kPlayY, kPlayWidth, kPlayHeight);
  const auto readsAs = [&](const ScreenImage& golden) {
    return [&](const ScreenImage& shot) { return Matching(shot, golden, button, 40) > 0.97; };
  };
  EXPECT_TRUE(readsAs(*first)(ShootUntil(w, readsAs(*first)))) << "the Play button does not read PLAY / LEVEL 1";

  // A click on Play starts level 1; one tap, and the ball falls.
  ASSERT_TRUE(EnterLevel(*x_, w, scratch_.path(), why)) << why << "\n" << run.log();
  ClickCanvas(w, 0, -300);

  // The offer lapses and the start screen is back: the consolation banner and REPLAY, once the
  // word has popped.
  ASSERT_TRUE(WaitForStartScreen(*x_, w, scratch_.path(), why, 60s)) << why << "\n" << run.log();
  const std::optional<ScreenImage> loss = ScreenImage::Load(kGoldenDir + "start_after_loss.png", error);
  ASSERT_TRUE(loss) << error;
  const Box banner = CanvasBox(w, 0, 960 - 500, 900, 200);
  const auto grey = [](Rgb c) { return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 20 && c.r > 100 && c.r < 150; };
  const auto hasBanner = [&](const ScreenImage& shot) { return shot.Share(banner, grey) > 0.4; };
  const ScreenImage back =
      ShootUntil(w, [&](const ScreenImage& shot) { return readsAs(*loss)(shot) && hasBanner(shot); });
  EXPECT_TRUE(readsAs(*loss)(back)) << "the Play button does not read REPLAY / LEVEL 1";
  EXPECT_TRUE(hasBanner(back)) << "no consolation banner";

  // The settings: sound and music switched off by clicks, closed with Escape, Ctrl+Q quits. Each
  // click is followed by the look it makes: the panel's title, then each switch's icon changed.
  const std::optional<ScreenImage> settings = ScreenImage::Load(kGoldenDir + "start_settings.png", error);
  ASSERT_TRUE(settings) << error;
  const Box title = CanvasBox(w, 0, 550, 400, 80);
  ClickCanvas(w, 540 - 110, 960 - 110);
  const ScreenImage opened =
      ShootUntil(w, [&](const ScreenImage& shot) { return Matching(shot, *settings, title, 40) > 0.95; });
  ASSERT_GT(Matching(opened, *settings, title, 40), 0.95) << "the settings panel did not open";
  for (const float x : {-290.0f, 0.0f}) {  // SOUND, then MUSIC
    const Box icon = CanvasBox(w, x, 67 + 300, 120, 120);
    const ScreenImage before = Shoot(w);
    ClickCanvas(w, x, 67 + 300);
    const auto changed = [&](const ScreenImage& shot) { return Matching(shot, before, icon, 40) < 0.97; };
    EXPECT_TRUE(changed(ShootUntil(w, changed))) << "the switch at x " << x << " did not change";
  }
  ASSERT_TRUE(x_->Key(w.id, "Escape"));
  ASSERT_TRUE(x_->Key(w.id, "ctrl+q"));
  EXPECT_EQ(run.WaitForExit(20s), 0) << run.log();
  EXPECT_EQ(run.Prefs({"get", "kngsm"}).out, "True\n");
  EXPECT_EQ(run.Prefs({"get", "kngmm"}).out, "True\n");
  EXPECT_EQ(run.StoredInt("kglc").value_or(0), 0);  // the level was lost: still level 1

  // A restart keeps them: the game starts muted and leaves them so.
  GameRun again(*x_, run.dataDir());
  ASSERT_TRUE(again.Start({})) << again.error();
  found = again.WaitForWindow();
  ASSERT_TRUE(found) << again.log();
  w = *found;
  ASSERT_TRUE(WaitForStartScreen(*x_, w, scratch_.path(), why)) << why;
  ASSERT_TRUE(x_->Close(w.id));
  EXPECT_EQ(again.WaitForExit(20s), 0) << again.log();
  EXPECT_EQ(again.Prefs({"get", "kngsm"}).out, "True\n");
  EXPECT_EQ(again.Prefs({"get", "kngmm"}).out, "True\n");
  if (HasFailure()) {
    scratch_.Keep();
    ADD_FAILURE() << "the screenshots are kept in " << scratch_.path();
  }
}

}  // namespace
}  // namespace zz::testing
