// `zigzag shot --scene store`: the start screen with its ball store open, drawn from the stored
// progress of --data-dir,
// compared with its golden image (some balls owned, one in use, another touched, a video ball
// part-watched), and the player's file left as it was. Regenerate with
//   ZIGZAG_UPDATE_GOLDEN=1 ctest --test-dir build -R RendererGolden
#include "app/png_picture.h"
#include "app/run_binary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zz::testing {
namespace {

const std::string kGolden = std::string(ZIGZAG_SOURCE_DIR) + "/tests/golden/store_touched.png";
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.002;

bool UpdateRequested() {
  const char* v = std::getenv("ZIGZAG_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

double DifferingShare(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return 1;
  size_t differing = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a.rgba[i + k] - b.rgba[i + k]));
    if (worst > kChannelTolerance) ++differing;
  }
  return static_cast<double>(differing) / (static_cast<double>(a.width) * a.height);
}

class StoreShot : public ::testing::Test {
 protected:
  void SetUp() override {
    data = dir.path() + "/data";
    // A player past the first run and the privacy notice: ball 0 and the beach ball (3) owned,
    // the soccer ball (7) owned and in use, 750 coins, two of the planet ball's (8) six videos
    // watched.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"kgfr", "1"}, {"kngab_0", "1"}, {"kngab_3", "1"}, {"kngab_7", "1"}, {"kgcsk", "7"}, {"kgcc", "750"},
             {"kngab_8", "-2"}}) {
      const RunResult r = RunZigzag({"--data-dir", data, "prefs", "set-int", key, value});
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    ASSERT_EQ(RunZigzag({"--data-dir", data, "prefs", "set-bool", "kngpc", "true"}).exitCode, 0);
  }
  RunResult Shoot(const std::string& out, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--data-dir", data, "shot", "--scene", "store", "--frames", "30", "--out", out};
    args.insert(args.end(), more.begin(), more.end());
    return RunZigzag(args);
  }
  TempDir dir;
  std::string data;
};

TEST_F(StoreShot, RendererGoldenTheStoreWithBallsOwnedOneInUseAndOneTouched) {
  const std::string out = dir.path() + "/store.png";
  const std::string before = RunZigzag({"--data-dir", data, "prefs", "dump"}).out;
  const RunResult r = Shoot(out, {"--touch", "11"});  // a 600-coin ball the player can afford
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Read, never written.
  EXPECT_EQ(RunZigzag({"--data-dir", data, "prefs", "dump"}).out, before);
  if (UpdateRequested()) {
    std::filesystem::copy_file(out, kGolden, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << kGolden;
  }
  const auto shot = LoadPng(out), golden = LoadPng(kGolden);
  ASSERT_TRUE(shot) << out;
  ASSERT_TRUE(golden) << "make the golden image with ZIGZAG_UPDATE_GOLDEN=1";
  const double share = DifferingShare(*shot, *golden);
  if (share > kDifferingShare) {
    const auto failed = std::filesystem::temp_directory_path() / "failed-store_touched.png";
    std::filesystem::copy_file(out, failed, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << share * 100 << " % of the pixels differ; this frame is in " << failed;
  }
}

TEST_F(StoreShot, WithoutATouchTheBallInUseIsTouchedAndABadTouchIsRefused) {
  const std::string a = dir.path() + "/a.png", b = dir.path() + "/b.png";
  ASSERT_EQ(Shoot(a).exitCode, 0);
  ASSERT_EQ(Shoot(b, {"--touch", "7"}).exitCode, 0);
  const auto pa = LoadPng(a), pb = LoadPng(b);
  ASSERT_TRUE(pa && pb);
  EXPECT_TRUE(pa->rgba == pb->rgba);
  EXPECT_EQ(Shoot(b, {"--touch", "-1"}).exitCode, 2);
}

}  // namespace
}  // namespace zz::testing
