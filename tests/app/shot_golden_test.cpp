// Golden images of the game scene, the free chest, the gift and the menus: `zigzag shot` at chosen frames, compared with the
// reference PNGs in tests/golden/ within a small tolerance. The attempts that climb are driven by
// tap files the built-in player recorded (`zigzag sim --level N --bot --record FILE`), kept next
// to the pictures, so a frame shows the same moment of the same climb on every run. After a
// deliberate change of the look, regenerate every golden image with
//   ZIGZAG_UPDATE_GOLDEN=1 ctest --test-dir build -R RendererGolden
// and look at the new pictures before committing them.
#include "app/png_picture.h"
#include "app/run_binary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zz::testing {
namespace {

const std::string kGoldenDir = std::string(ZIGZAG_SOURCE_DIR) + "/tests/golden/";

// Channel steps within this are the same colour (rounding of blends and gradients).
constexpr int kChannelTolerance = 24;
// Share of pixels that may differ by more (a few edge pixels of the anti-aliased art).
constexpr double kDifferingShare = 0.002;

bool UpdateRequested() {
  const char* v = std::getenv("ZIGZAG_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

struct Difference {
  double differingShare = 1;  // of pixels with a channel off by more than the tolerance
  int largest = 0;            // largest channel step
};

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height) return d;
  size_t differing = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a.rgba[i + k] - b.rgba[i + k]));
    d.largest = std::max(d.largest, worst);
    if (worst > kChannelTolerance) ++differing;
  }
  d.differingShare = static_cast<double>(differing) / (static_cast<double>(a.width) * a.height);
  return d;
}

struct GoldenShot {
  const char* golden;  // file in tests/golden/
  int level;
  int frames;
  const char* taps;  // tap file in tests/golden/, or null for no taps
  bool tall;
  const char* shows;
  const char* scene = "game";
  // The stored progress the shot reads (`zigzag prefs` commands run on a fresh folder first,
  // each "KEY VALUE" a set-bool, set-int or secure set-string), or null for none.
  std::vector<std::vector<std::string>> progress = {};
  // The start screen after a won or lost level (--after), or null.
  const char* after = nullptr;
};

// The privacy notice accepted, so the menu shows its gift and free coins.
const std::vector<std::string> kNoticeAccepted = {"set-bool", "kngpc", "true"};
// A returning player: not a first run (which starts from no coins), 40 coins.
const std::vector<std::string> kReturning = {"set-int", "kgfr", "1"};
const std::vector<std::string> kFortyCoins = {"set-int", "kgcc", "40"};

// The menus are drawn from a folder's progress: an empty one is a first launch.
bool ReadsProgress(std::string_view scene) { return scene != "game" && scene != "chest"; }

void PrintTo(const GoldenShot& s, std::ostream* os) { *os << s.golden; }

// Frames that between them draw every kind of part the game has.
const GoldenShot kShots[] = {
    {"game_level1_cover.png", 1, 2, nullptr, false, "the scene cover wiping open in the theme's background colour"},
    {"game_level1_tap_to_play.png", 1, 30, nullptr, false, "the first level waiting: ball, tap hint, HUD, lava glow"},
    {"game_level15_climb.png", 15, 380, "game_level15.taps", false,
     "mid-climb among slanted walls: cannons, a laser's guns, the ball's trail"},
    {"game_level8_coins.png", 8, 200, "game_level8.taps", false, "a coin level with coins on both sides"},
    {"game_level15_tall.png", 15, 300, "game_level15.taps", true, "the tall canvas: a bullet in flight, more column"},
    {"chest_closed.png", 1, 30, nullptr, false, "the free chest offered: closed, its prize, OPEN, the close button",
     "chest"},
    // OPEN pressed on frame 3: its frames of 0.05 s run out by frame 22.
    {"chest_opened.png", 1, 20, "chest_open.taps", false, "the chest wide open at the end of its opening", "chest"},
    {"chest_prize.png", 1, 40, "chest_open.taps", false, "the prize shown for a second before it is paid", "chest"},
    {"start_gift_ready.png", 1, 30, nullptr, false, "the start screen of a fresh install: the gift ready", "start",
     {kNoticeAccepted}},
    // A stamp later than the clock (a clock moved back) shows the whole period: the same label
    // whenever the test runs.
    {"start_gift_waiting.png", 1, 30, nullptr, false, "the gift collected: NEXT IN: 04:00:00, greyed", "start",
     {kNoticeAccepted, {"set-int", "knglf", "0"}, {"--secure", "set-string", "qk.tm.ktsknglft", "4102444800"}}},
    {"splash_logo.png", 1, 30, nullptr, false, "the maker's logo", "splash"},
    {"start_first_launch.png", 1, 30, nullptr, false, "the first launch: logo, PLAY, LEVEL 1, the privacy notice",
     "start"},
    // 2.5 s in: the word has popped, the 25 coins are counted in and have landed.
    {"start_after_win.png", 1, 150, nullptr, false, "after a win: the praise word, 65 coins, LEVEL 2", "start",
     {kNoticeAccepted, kReturning, kFortyCoins, {"set-int", "kglc", "1"}, {"set-int", "kglcc", "25"}}, "win"},
    {"start_after_loss.png", 1, 150, nullptr, false, "after a loss: the grey banner, a consolation word, REPLAY",
     "start", {kNoticeAccepted, kReturning, kFortyCoins}, "loss"},
    {"start_settings.png", 1, 30, nullptr, false, "the settings: four switches, rate, how to play, terms", "settings",
     {kNoticeAccepted, kReturning, kFortyCoins}},
    {"start_skip.png", 1, 60, nullptr, false, "the skip offer with its ring a fifth down", "skip",
     {kNoticeAccepted, kReturning, kFortyCoins}},
};

class RendererGoldenGameScene : public ::testing::TestWithParam<GoldenShot> {
 protected:
  // Shoots `s` into the temporary folder; the path of the PNG.
  std::string Shoot(const GoldenShot& s, const std::string& name) {
    const std::string out = dir_.path() + "/" + name;
    std::vector<std::string> args = {"shot",          "--scene", s.scene, "--level", std::to_string(s.level),
                                     "--frames",      std::to_string(s.frames), "--out", out};
    if (s.taps) args.insert(args.end(), {"--taps", kGoldenDir + s.taps});
    if (s.tall) args.push_back("--tall");
    if (s.after) args.insert(args.end(), {"--after", s.after});
    if (!s.progress.empty() || ReadsProgress(s.scene)) {
      const std::string data = dir_.path() + "/data-" + name;
      for (const std::vector<std::string>& command : s.progress) {
        std::vector<std::string> prefs = {"--data-dir", data, "prefs"};
        prefs.insert(prefs.end(), command.begin(), command.end());
        EXPECT_EQ(RunZigzag(prefs).exitCode, 0) << command[0];
      }
      args.insert(args.begin(), {"--data-dir", data});
    }
    const RunResult r = RunZigzag(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return out;
  }

  TempDir dir_;
};

TEST(RendererGoldenGameSceneTutorial, TutorialTheFirstLevelWaitingForItsTap) {
  // A game shot is an attempt at --level N run for --frames frames of 1/60 s, the last one drawn.
  if (UpdateRequested()) GTEST_SKIP() << "the golden images are being redrawn";
  TempDir dir;
  const std::string out = dir.path() + "/level1.png";
  const RunResult r = RunZigzag({"shot", "--scene", "game", "--level", "1", "--frames", "30", "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto shot = LoadPng(out);
  const auto golden = LoadPng(kGoldenDir + "game_level1_tap_to_play.png");
  ASSERT_TRUE(shot) << out;
  ASSERT_TRUE(golden) << "make the golden images with ZIGZAG_UPDATE_GOLDEN=1";
  EXPECT_LT(Compare(*shot, *golden).differingShare, kDifferingShare);
}

TEST_P(RendererGoldenGameScene, MatchesItsGoldenImage) {
  const GoldenShot& s = GetParam();
  SCOPED_TRACE(s.shows);
  const std::string out = Shoot(s, s.golden);
  const std::string golden = kGoldenDir + s.golden;
  if (UpdateRequested()) {
    std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << golden;
  }
  const auto shot = LoadPng(out);
  ASSERT_TRUE(shot) << out;
  EXPECT_EQ(shot->width, 540);
  EXPECT_EQ(shot->height, s.tall ? 1170 : 960);
  const auto reference = LoadPng(golden);
  ASSERT_TRUE(reference) << "cannot read " << golden << "; make it with ZIGZAG_UPDATE_GOLDEN=1";
  const Difference d = Compare(*shot, *reference);
  if (d.differingShare > kDifferingShare) {
    const std::string failed = (std::filesystem::temp_directory_path() / ("failed-" + std::string(s.golden))).string();
    std::filesystem::copy_file(out, failed, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << s.golden << ": " << d.differingShare * 100 << " % of the pixels differ (largest channel step "
                  << d.largest << "); this frame is in " << failed;
  }
}

TEST_P(RendererGoldenGameScene, IsTheSameFrameOnEveryRun) {
  // The climb depends on nothing but the level and the taps: a second run draws the very pixels.
  const GoldenShot& s = GetParam();
  const auto a = LoadPng(Shoot(s, "a.png")), b = LoadPng(Shoot(s, "b.png"));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->rgba == b->rgba) << s.golden << ": " << Compare(*a, *b).differingShare * 100 << " % differ";
}

INSTANTIATE_TEST_SUITE_P(Frames, RendererGoldenGameScene, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<GoldenShot>& info) {
                           std::string name = info.param.golden;
                           name = name.substr(0, name.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace zz::testing
