// `zigzag shot`: a frame of a scene drawn without a display into a PNG, as a player would see it.
#include "app/run_binary.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace zz::testing {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // The share of pixels whose channels differ from `o`'s by more than `tolerance`.
  double DifferingShare(const Picture& o, int tolerance) const {
    if (o.width != width || o.height != height) return 1;
    size_t n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      for (int k = 0; k < 3; ++k)
        if (std::abs(rgba[i + k] - o.rgba[i + k]) > tolerance) {
          ++n;
          break;
        }
    return static_cast<double>(n) / (static_cast<double>(width) * height);
  }
  double LumaSpread() const {
    double sum = 0, sq = 0;
    const double n = static_cast<double>(width) * height;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      const double l = 0.3 * rgba[i] + 0.59 * rgba[i + 1] + 0.11 * rgba[i + 2];
      sum += l;
      sq += l * l;
    }
    return std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
  }
};

std::optional<Picture> Load(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return std::nullopt;
  Picture p;
  p.width = s->w;
  p.height = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    p.rgba.insert(p.rgba.end(), row, row + s->w * 4);
  }
  SDL_FreeSurface(s);
  return p;
}

class ShotCliTest : public ::testing::Test {
 protected:
  std::string Out(const char* name) const { return dir.path() + "/" + name; }
  TempDir dir;
};

TEST_F(ShotCliTest, TutorialTheTestPatternShotIsTheGoldenImage) {
  const RunResult r = RunZigzag({"shot", "--scene", "test-pattern", "--out", Out("tp.png"), "--frames", "30"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("wrote"), std::string::npos);
  const auto shot = Load(Out("tp.png"));
  const auto golden = Load(std::string(ZIGZAG_SOURCE_DIR) + "/tests/golden/test_pattern.png");
  ASSERT_TRUE(shot && golden);
  EXPECT_EQ(shot->width, 540);
  EXPECT_EQ(shot->height, 960);
  EXPECT_LT(shot->DifferingShare(*golden, 24), 0.002);
}

TEST_F(ShotCliTest, AGameShotShowsTheLevelAndTapsPlayIt) {
  std::ofstream(Out("taps.txt")) << "# first tap starts the level\n10\n40, 70\n";
  const RunResult still = RunZigzag({"shot", "--scene", "game", "--out", Out("still.png"), "--frames", "100"});
  ASSERT_EQ(still.exitCode, 0) << still.err;
  const RunResult played = RunZigzag(
      {"shot", "--scene", "game", "--level", "2", "--out", Out("played.png"), "--frames", "100", "--taps", Out("taps.txt")});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const auto a = Load(Out("still.png")), b = Load(Out("played.png"));
  ASSERT_TRUE(a && b);
  EXPECT_GT(a->LumaSpread(), 5);  // a drawn scene, not a blank
  EXPECT_GT(a->DifferingShare(*b, 24), 0.02);
  const RunResult tall = RunZigzag({"shot", "--scene", "Game", "--tall", "--out", Out("tall.png")});
  ASSERT_EQ(tall.exitCode, 0) << tall.err;
  const auto t = Load(Out("tall.png"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->height, 1170);
}

TEST_F(ShotCliTest, AGameShotLeavesTheDataFolderAlone) {
  const RunResult r = RunZigzag({"--data-dir", dir.path(), "shot", "--scene", "game", "--out", Out("g.png")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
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
    std::vector<std::string> args = {"shot", "--out", Out("x.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunZigzag(args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(Out("x.png")));
  }
  const RunResult r = RunZigzag({"shot", "--scene", "test-pattern", "--out", dir.path() + "/no/such/dir/x.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zz::testing
