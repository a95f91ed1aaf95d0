// `zigzag difficulty`: the figure per level through the real binary, as text and JSON, its
// plot as a PNG, and bad options refused before anything is played.
#include "app/png_picture.h"
#include "app/run_binary.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zz::testing {
namespace {

// Each output line is parsed on its own, so stray text on stdout makes parse throw and the test
// fail. The range includes both ends: 10 to 11 gives two objects, in level order.
TEST(DifficultyCommandTest, Tutorial_OneJsonObjectPerLevelAndAPlot) {
  TempDir dir;
  const std::string plot = dir.path() + "/curve.png";
  const RunResult r = RunZigzag({"difficulty", "--from", "10", "--to", "11", "--json", "--plot", plot});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::vector<nlohmann::json> levels;
  while (std::getline(lines, line)) levels.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0]["level"], 10);
  EXPECT_EQ(levels[1]["level"], 11);
  for (const nlohmann::json& j : levels) {
    const double figure = j["figure"];
    EXPECT_GE(figure, 0);
    EXPECT_LE(figure, 1);
    EXPECT_TRUE(j["wins"].is_object());
    EXPECT_EQ(j["wins"].size(), 15u);  // one per reaction time, 0.20 s to 0.34 s
    EXPECT_TRUE(j["beginnerWins"].is_boolean());
  }
  EXPECT_EQ(levels[1]["coinLevel"], true);  // level 11 is a coin level
  const std::optional<Picture> png = LoadPng(plot);
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(png.has_value());
  EXPECT_GT(png->width, png->height);
}

TEST(DifficultyCommandTest, TheTextTableHasALinePerLevel) {
  const RunResult r = RunZigzag({"difficulty", "--from", "3", "--to", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("figure"), std::string::npos);
  // The newline pins the match to the start of a row: four spaces and then the level, so a 3
  // inside some figure can't satisfy it.
  EXPECT_NE(r.out.find("\n    3 "), std::string::npos) << r.out;
}

// In args a leading DIR stands for the test's temporary folder; says is a piece of text that
// stderr must contain.
struct BadCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* says;
};

class DifficultyBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(DifficultyBadInput, IsRefusedWithAClearMessage) {
  TempDir dir;
  // A copy, since GetParam() returns a const reference and the placeholders are rewritten below.
  std::vector<std::string> args = GetParam().args;
  // "DIR/no/x.png" becomes the folder's path plus "/no/x.png"; a bare "DIR" becomes the folder
  // itself, as substr(3) is then empty.
  for (std::string& a : args)
    if (a.starts_with("DIR")) a = dir.path() + a.substr(3);
  const RunResult r = RunZigzag(args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// Exit code 2 goes with bad ranges and plot paths, 1 with a levels path that can't be read as a
// file. The folder is fresh, so DIR/no and DIR/none.txt don't exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, DifficultyBadInput,
    ::testing::Values(BadCase{"Backwards", {"difficulty", "--from", "5", "--to", "4"}, 2, "comes before"},
                      BadCase{"NotAPng", {"difficulty", "--from", "1", "--to", "1", "--plot", "DIR/x.jpg"}, 2, "PNG"},
                      BadCase{"NoFolder", {"difficulty", "--from", "1", "--to", "1", "--plot", "DIR/no/x.png"}, 2, "no folder"},
                      BadCase{"LevelsIsAFolder", {"difficulty", "--from", "1", "--to", "1", "--levels", "DIR"}, 1, "folder"},
                      BadCase{"BrokenLevels", {"difficulty", "--from", "1", "--to", "1", "--levels", "DIR/none.txt"}, 1, "cannot read"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zz::testing
