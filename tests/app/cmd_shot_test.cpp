// `zigzag shot`: a frame of a scene drawn without a display into a PNG, as a player would see it.
#include "app/png_picture.h"
#include "app/run_binary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace zz::testing {
namespace {

// Gives each test its own temporary folder, so a picture found there was written by that test.
class ShotCliTest : public ::testing::Test {
 protected:
  std::string Out(const char* name) const { return dir.path() + "/" + name; }
  TempDir dir;
};

TEST_F(ShotCliTest, TutorialTheTestPatternShotIsTheGoldenImage) {
  const RunResult r = RunZigzag({"shot", "--scene", "test-pattern", "--out", Out("tp.png"), "--frames", "30"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("wrote"), std::string::npos);
  const auto shot = LoadPng(Out("tp.png"));
  const auto golden = LoadPng(std::string(ZIGZAG_SOURCE_DIR) + "/tests/golden/test_pattern.png");
  // Must stop the test when either picture failed to load, since both are dereferenced below.
  ASSERT_TRUE(shot && golden);
  EXPECT_EQ(shot->width, 540);
  EXPECT_EQ(shot->height, 960);
  // Leaves room for small differences in drawing: 0.002 of the 540 x 960 = 518400 pixels is about
  // 1037.
  EXPECT_LT(shot->DifferingShare(*golden, 24), 0.002);
}

TEST_F(ShotCliTest, AGameShotShowsTheLevelAndTapsPlayIt) {
  // Uses the forms a tap file may take: a comment line, a frame alone on its line, and two frames
  // separated by a comma and a space.
  std::ofstream(Out("taps.txt")) << "# first tap starts the level\n10\n40, 70\n";
  const RunResult still = RunZigzag({"shot", "--scene", "game", "--out", Out("still.png"), "--frames", "100"});
  ASSERT_EQ(still.exitCode, 0) << still.err;
  const RunResult played = RunZigzag(
      {"shot", "--scene", "game", "--level", "2", "--out", Out("played.png"), "--frames", "100", "--taps", Out("taps.txt")});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const auto a = LoadPng(Out("still.png")), b = LoadPng(Out("played.png"));
  ASSERT_TRUE(a && b);
  // Guards the comparison that follows: it would mean little if the first picture were blank.
  EXPECT_GT(a->LumaSpread(), 5);  // a drawn scene, not a blank
  EXPECT_GT(a->DifferingShare(*b, 24), 0.02);
  // The scene is written with a capital here, so its name must be accepted in either case;
  // --frames is left out and has to have a default.
  const RunResult tall = RunZigzag({"shot", "--scene", "Game", "--tall", "--out", Out("tall.png")});
  ASSERT_EQ(tall.exitCode, 0) << tall.err;
  const auto t = LoadPng(Out("tall.png"));
  ASSERT_TRUE(t);
  // The tall picture has 1170 rows, against the 960 of the test pattern shot.
  EXPECT_EQ(t->height, 1170);
}

TEST_F(ShotCliTest, AGameShotLeavesTheDataFolderAlone) {
  const RunResult r = RunZigzag({"--data-dir", dir.path(), "shot", "--scene", "game", "--out", Out("g.png")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The data folder is also where the picture goes, so that file is the only entry allowed in it.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "g.png");
}

struct MistakeCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* says;
};

TEST_F(ShotCliTest, MistakesAreNamedAndNothingIsWritten) {
  std::ofstream(Out("bad-taps.txt")) << "12\nsoon\n";
  const MistakeCase cases[] = {
      {"unknown scene", {"--scene", "menu"}, 2, "unknown scene"},
      {"taps that are not frames", {"--scene", "game", "--taps", Out("bad-taps.txt")}, 2, ":2: \"soon\""},
      {"missing taps file", {"--scene", "game", "--taps", Out("none.txt")}, 2, "cannot read"},
      {"no frames", {"--scene", "game", "--frames", "0"}, 2, "--frames"},
  };
  for (const MistakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a usable output path, so the run fails because of the mistake under test and
    // not for want of --out.
    std::vector<std::string> args = {"shot", "--out", Out("x.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunZigzag(args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // All cases share this name, so a picture left by any of them would show up here.
    EXPECT_FALSE(std::filesystem::exists(Out("x.png")));
  }
  const RunResult r = RunZigzag({"shot", "--scene", "test-pattern", "--out", dir.path() + "/no/such/dir/x.png"});
  // The arguments are well formed and only the folder is missing, hence 1 and not the 2 of the
  // mistakes above.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zz::testing
