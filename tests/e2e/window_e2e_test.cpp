// The game's window as a player meets it, on a private Xvfb display: its portrait shape, the
// remembered size and fullscreen mode, the close button, and the start-up's clear refusals.
#include "e2e/game_run.h"
#include "e2e/menu_steps.h"
#include "e2e/x_display.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zz::testing {
namespace {

using namespace std::chrono_literals;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class WindowE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    display_ = XDisplay::Start(1080, 1920, error);
    ASSERT_TRUE(display_) << error;
  }
  static void TearDownTestSuite() { display_.reset(); }

  static std::unique_ptr<XDisplay> display_;
};

std::unique_ptr<XDisplay> WindowE2eTest::display_;

TEST_F(WindowE2eTest, Tutorial_TheGameOpensAPortraitWindowAndTheCloseButtonQuitsCleanly) {
  GameRun run(*display_);
  ASSERT_TRUE(run.Start({})) << run.error();
  std::optional<XWindow> w = run.WaitForWindow();
  ASSERT_TRUE(w) << run.log();
  EXPECT_EQ(w->width, 540);
  EXPECT_EQ(w->height, 960);
  // The splash brings the progress up behind its logo; the start screen follows.
  XWindow window = *w;
  TempFolder scratch;
  std::string why;
  ASSERT_TRUE(WaitForStartScreen(*display_, window, scratch.path(), why)) << why << "\n" << run.log();

  ASSERT_TRUE(display_->Close(w->id));
  EXPECT_EQ(run.WaitForExit(15s), 0) << run.log();
  // The progress store was opened, filled with the first run's values and saved.
  EXPECT_EQ(run.StoredInt("kngab_0"), 1);
}

TEST_F(WindowE2eTest, TheStartUpReportListsItsPhasesInOrderEndingWithTheFirstFrame) {
  GameRun run(*display_);
  ASSERT_TRUE(run.Start({})) << run.error();
  std::optional<XWindow> w = run.WaitForWindow();
  ASSERT_TRUE(w) << run.log();
  const nlohmann::json report = nlohmann::json::parse(ReadText(run.timingsPath()), nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << ReadText(run.timingsPath());
  std::vector<std::string> names;
  double previous = 0;
  for (const auto& mark : report["phases"]) {
    names.push_back(mark["phase"].get<std::string>());
    const double ms = mark["ms"].get<double>();
    EXPECT_GE(ms, previous) << names.back() << " ends before the phase before it";
    previous = ms;
  }
  // The steps of the window and of the first frame's art, each where it happens.
  const std::vector<std::string> inOrder{"store",           "video",        "window",     "renderer",
                                         "first frame art", "splash scene", "art upload", "first frame"};
  auto at = names.begin();
  for (const std::string& phase : inOrder) {
    at = std::find(at, names.end(), phase);
    ASSERT_NE(at, names.end()) << "no \"" << phase << "\" in its place in " << report["phases"].dump();
  }
  EXPECT_EQ(names.back(), "first frame");
  EXPECT_NEAR(report["phases"].back()["ms"].get<double>(), report["firstFrameMs"].get<double>(), 5.0);
  // The art that came after the first frame is all there by the start screen.
  XWindow window = *w;
  TempFolder scratch;
  std::string why;
  EXPECT_TRUE(WaitForStartScreen(*display_, window, scratch.path(), why)) << why << "\n" << run.log();
}

struct ShapeCase {
  const char* name;
  int screenWidth, screenHeight;  // the display's pixels
  std::vector<std::string> args;
  int width, height;              // the window the game opens
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class WindowShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(WindowShapeTest, OpensAtThePortraitShape) {
  const ShapeCase& c = GetParam();
  std::string error;
  std::unique_ptr<XDisplay> display = XDisplay::Start(c.screenWidth, c.screenHeight, error);
  ASSERT_TRUE(display) << error;
  GameRun run(*display);
  ASSERT_TRUE(run.Start(c.args)) << run.error();
  std::optional<XWindow> w = run.WaitForWindow();
  ASSERT_TRUE(w) << run.log();
  EXPECT_EQ(w->width, c.width);
  EXPECT_EQ(w->height, c.height);
  ASSERT_TRUE(display->Close(w->id));
  EXPECT_EQ(run.WaitForExit(15s), 0) << run.log();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowShapeTest,
    ::testing::Values(ShapeCase{"NineBySixteen", 1080, 1920, {}, 540, 960},
                      ShapeCase{"TallNineByNineteenAndAHalf", 1080, 1920, {"--tall"}, 540, 1170},
                      // A screen too short for the canvas: the window keeps its shape at 90% of it.
                      ShapeCase{"ShrunkOnALowScreen", 1280, 720, {}, 364, 648}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST_F(WindowE2eTest, TheSizeAndFullscreenModeAreRememberedForTheNextStart) {
  GameRun first(*display_);
  ASSERT_TRUE(first.Start({})) << first.error();
  std::optional<XWindow> w = first.WaitForWindow();
  ASSERT_TRUE(w) << first.log();
  ASSERT_EQ(display_->Run({"xdotool", "windowsize", "--sync", w->id, "450", "800"}).exitCode, 0);
  ASSERT_TRUE(display_->Close(w->id));
  ASSERT_EQ(first.WaitForExit(15s), 0) << first.log();

  GameRun second(*display_, first.dataDir());
  ASSERT_TRUE(second.Start({})) << second.error();
  w = second.WaitForWindow();
  ASSERT_TRUE(w) << second.log();
  EXPECT_EQ(w->width, 450);
  EXPECT_EQ(w->height, 800);

  // F11 into fullscreen and Alt+Enter out again, then F11 once more: the last mode stays.
  ASSERT_TRUE(display_->Click(w->x + w->width / 2, w->y + w->height / 2));
  for (const char* key : {"F11", "alt+Return", "F11"}) ASSERT_TRUE(display_->Key(w->id, key));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(display_->Close(w->id));
  ASSERT_EQ(second.WaitForExit(15s), 0) << second.log();
  const std::string remembered = ReadText(first.dataDir() + "/window.json");
  EXPECT_NE(remembered.find("\"fullscreen\": true"), std::string::npos) << remembered;
  // The windowed size is kept under the fullscreen mode, for the way back.
  EXPECT_NE(remembered.find("\"width\": 450, \"height\": 800"), std::string::npos) << remembered;
}

TEST_F(WindowE2eTest, TheFullscreenFlagStartsInFullscreenAndTheModeIsRemembered) {
  GameRun run(*display_);
  ASSERT_TRUE(run.Start({"--fullscreen"})) << run.error();
  std::optional<XWindow> w = run.WaitForWindow();
  ASSERT_TRUE(w) << run.log();
  ASSERT_TRUE(display_->Close(w->id));
  ASSERT_EQ(run.WaitForExit(15s), 0) << run.log();
  // (Without a window manager the X window keeps its size; the game's own mode is what counts.)
  const std::string remembered = ReadText(run.dataDir() + "/window.json");
  EXPECT_NE(remembered.find("\"fullscreen\": true"), std::string::npos) << remembered;
  EXPECT_NE(remembered.find("\"width\": 540, \"height\": 960"), std::string::npos) << remembered;
}

TEST_F(WindowE2eTest, AnUnreadableWindowFileMeansTheDefaultWindow) {
  GameRun run(*display_);
  std::ofstream(run.dataDir() + "/window.json") << "{\"width\": 9e99, \"height\": \"tall\"";
  ASSERT_TRUE(run.Start({})) << run.error();
  std::optional<XWindow> w = run.WaitForWindow();
  ASSERT_TRUE(w) << run.log();
  EXPECT_EQ(w->width, 540);
  EXPECT_EQ(w->height, 960);
  ASSERT_TRUE(display_->Close(w->id));
  EXPECT_EQ(run.WaitForExit(15s), 0) << run.log();
}

TEST_F(WindowE2eTest, ASecondCopyOnTheSameFolderStopsWithAMessageAndTheFirstPlaysOn) {
  GameRun first(*display_);
  ASSERT_TRUE(first.Start({})) << first.error();
  std::optional<XWindow> w = first.WaitForWindow();
  ASSERT_TRUE(w) << first.log();

  GameRun second(*display_, first.dataDir());
  ASSERT_TRUE(second.Start({})) << second.error();
  EXPECT_EQ(second.WaitForExit(15s), 1);
  EXPECT_NE(second.log().find("in use by another copy of zigzag"), std::string::npos) << second.log();
  EXPECT_TRUE(first.running());

  ASSERT_TRUE(display_->Close(w->id));
  EXPECT_EQ(first.WaitForExit(15s), 0) << first.log();
}

TEST_F(WindowE2eTest, WithoutADisplayTheGameSaysSoAndTouchesNoProgress) {
  GameRun run(*display_);
  ASSERT_TRUE(run.Start({}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="})) << run.error();
  EXPECT_EQ(run.WaitForExit(15s), 1);
  EXPECT_NE(run.log().find("zigzag: cannot start the display"), std::string::npos) << run.log();
  EXPECT_NE(run.log().find("zigzag sim"), std::string::npos) << run.log();
  EXPECT_FALSE(run.StoredInt("kgfr").has_value());
}

}  // namespace
}  // namespace zz::testing
