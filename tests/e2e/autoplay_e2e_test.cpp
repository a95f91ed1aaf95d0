// `zigzag --autoplay --exit-after 1` on a private Xvfb display with a fresh data folder: the
// built-in player plays the first level in the window while the test takes screenshots, then
// the game quits by itself and the stored progress tells how the attempt went.
#include "e2e/game_look.h"
#include "e2e/game_run.h"
#include "e2e/screen_image.h"
#include "e2e/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zz::testing {
namespace {

using namespace std::chrono_literals;

struct Shot {
  std::string path;
  ScreenImage image;
  GameLook look;
};

// Screenshots of the window every `interval` until the game ends (or `limit` passes).
std::vector<Shot> ShootUntilExit(const XDisplay& x, GameRun& run, const XWindow& w, const std::string& folder,
                                 std::chrono::milliseconds interval, std::chrono::seconds limit) {
  std::vector<Shot> shots;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (run.running() && std::chrono::steady_clock::now() < end) {
    const std::string path = folder + "/shot" + std::to_string(shots.size()) + ".png";
    std::string error;
    if (x.Screenshot(w.x, w.y, w.width, w.height, path))
      if (std::optional<ScreenImage> image = ScreenImage::Load(path, error); image && run.running())
        shots.push_back({path, *image, ReadGameLook(*image)});
    std::this_thread::sleep_for(interval);
  }
  return shots;
}

double ShareOf(const std::vector<const Shot*>& shots, bool GameLook::*part) {
  int n = 0;
  for (const Shot* s : shots) n += s->look.*part ? 1 : 0;
  return shots.empty() ? 0 : static_cast<double>(n) / shots.size();
}

TEST(AutoplayE2eTest, Tutorial_TheBuiltInPlayerPlaysALevelInTheWindowAndTheProgressIsStored) {
  std::string error;
  std::unique_ptr<XDisplay> x = XDisplay::Start(1080, 1920, error);
  ASSERT_TRUE(x) << error;
  GameRun run(*x);
  ASSERT_TRUE(run.Start({"--autoplay", "--exit-after", "1"})) << run.error();
  std::optional<XWindow> w = run.WaitForWindow();
  ASSERT_TRUE(w) << run.log();

  TempFolder shotsFolder;
  const std::vector<Shot> shots = ShootUntilExit(*x, run, *w, shotsFolder.path(), 300ms, 150s);
  const std::optional<int> code = run.WaitForExit(30s);
  ASSERT_TRUE(code.has_value()) << "still playing after the time limit\n" << run.log();
  EXPECT_EQ(*code, 0) << run.log();

  // The splash and the start screen come before the level and the start screen after it; the
  // level is the stretch of shots with the HUD. The scene cover never shows in between. While a
  // tutorial hint waits for its tap the picture is darkened and almost still (time runs at a
  // fiftieth), and a win starts with a white flash over everything; those shots are left out of
  // the judging.
  size_t first = 0, last = shots.size();
  while (first < shots.size() && !shots[first].look.hud) ++first;
  while (last > first && !shots[last - 1].look.hud) --last;
  std::string looks;
  for (const Shot& s : shots) looks += s.path + ": " + Describe(s.look) + "\n";
  std::vector<const Shot*> play;
  for (size_t i = first; i < last; ++i) {
    EXPECT_FALSE(shots[i].look.cover) << "a blank picture in the middle of the level\n" << looks;
    if (!shots[i].look.cover && !shots[i].look.dimmed && !shots[i].look.flash) play.push_back(&shots[i]);
  }
  // The first level is short (about 15 s with its hints) and a loaded machine takes a shot in
  // well over a second, so a handful of shots in play is what the judging can count on.
  ASSERT_GE(play.size(), 5u) << "too few shots of the game in play with its HUD\n" << looks;

  for (const Shot* s : play) EXPECT_GE(s->look.colours, 20) << s->path << " is nearly blank\n" << looks;
  // The walls melt into the background while it flashes after a wall contact, and the ball
  // can sit in a flash too: most shots show each.
  EXPECT_GE(ShareOf(play, &GameLook::ball), 0.6) << looks;
  EXPECT_GE(ShareOf(play, &GameLook::column), 0.5) << looks;

  // The picture moves between every two shots: the ball climbs and the camera follows it.
  for (size_t i = 1; i < play.size(); ++i)
    EXPECT_GT(play[i]->image.ChangedShare(play[i - 1]->image, play[i]->image.whole(), 12), 0.005)
        << "frozen between " << play[i - 1]->path << " and " << play[i]->path;

  // The first level was played once, with its tutorial; won, it advanced the stored level,
  // the best level and credited its coins; lost, nothing advanced. (The bot wins it; a loaded
  // machine that drops frames can make it miss a jump.)
  EXPECT_EQ(run.StoredInt("kngab_0"), 1);
  EXPECT_EQ(run.Prefs({"get", "kgst"}).out, "False\n");
  const std::optional<int> level = run.StoredInt("kglc");
  ASSERT_TRUE(level.has_value()) << run.Prefs({"dump"}).out;
  EXPECT_TRUE(*level == 0 || *level == 1) << *level;
  EXPECT_EQ(run.StoredInt("kgbs").value_or(0), *level);
  EXPECT_EQ(run.StoredInt("kglcc").value_or(0), 0) << "coins of the level left uncredited";
  if (*level == 1) {
    EXPECT_GE(run.StoredInt("kgcc").value_or(-1), 0);
  }
  RecordProperty("outcome", *level == 1 ? "win" : "loss");
  if (HasFailure()) {
    shotsFolder.Keep();
    ADD_FAILURE() << "the screenshots are kept in " << shotsFolder.path();
  }
}

}  // namespace
}  // namespace zz::testing
