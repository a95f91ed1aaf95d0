// The game on a data folder it cannot write (a read-only disk): it starts, plays, shows at the
// foot of the window that progress is not being saved, quits cleanly with exit code 1 (what was
// played is not kept), and leaves the stored progress as it was. On a writable folder the same
// spot shows no notice.
#include "e2e/game_run.h"
#include "e2e/screen_image.h"
#include "e2e/x_display.h"
#include "support/scratch_mount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace zz::testing {
namespace {

using namespace std::chrono_literals;

// The notice's warm amber text.
bool IsNoticeAmber(Rgb c) { return c.r > 200 && c.g > 150 && c.g < 225 && c.b < 130; }

// Share of amber in the band at the foot of the window, from a fresh screenshot.
std::optional<double> NoticeShare(const XDisplay& display, const XWindow& w, const std::string& png) {
  if (!display.Screenshot(w.x, w.y, w.width, w.height, png)) return std::nullopt;
  std::string error;
  std::optional<ScreenImage> shot = ScreenImage::Load(png, error);
  if (!shot) return std::nullopt;
  const Box band{shot->width() / 6, shot->height() * 86 / 100, shot->width() * 2 / 3, shot->height() * 11 / 100};
  return shot->Share(band, IsNoticeAmber);
}

// Waits until the band's amber share passes (or stays under) `threshold`.
bool WaitForNotice(const XDisplay& display, const XWindow& w, const std::string& png, bool shown,
                   double& share) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  do {
    share = NoticeShare(display, w, png).value_or(-1);
    if (share >= 0 && (shown ? share > 0.02 : share < 0.002)) return true;
    std::this_thread::sleep_for(100ms);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

TEST(StorageNoticeE2eTest, Tutorial_OnAReadOnlyDiskTheGamePlaysAndSaysProgressIsNotSaved) {
  test::ScratchMount disk(8 << 20);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  std::string error;
  std::unique_ptr<XDisplay> display = XDisplay::Start(1080, 1920, error);
  ASSERT_TRUE(display) << error;
  const std::string dataDir = disk / "data";
  KeepOffPublicTime(dataDir);
  TempFolder shots;  // off the disk, which goes read-only
  const std::string png = shots.path() + "/shot.png";
  double share = 0;

  {  // A writable folder: the game's first run, with no notice.
    GameRun run(*display, dataDir);
    ASSERT_TRUE(run.Start({})) << run.error();
    std::optional<XWindow> w = run.WaitForWindow();
    ASSERT_TRUE(w) << run.log();
    EXPECT_TRUE(WaitForNotice(*display, *w, png, false, share)) << share;
    ASSERT_TRUE(display->Close(w->id));
    ASSERT_EQ(run.WaitForExit(15s), 0) << run.log();
    ASSERT_EQ(run.Prefs({"set-int", "kgcc", "77"}).exitCode, 0);
  }
  ASSERT_TRUE(disk.SetReadOnly(true));

  GameRun run(*display, dataDir);
  ASSERT_TRUE(run.Start({})) << run.error();
  std::optional<XWindow> w = run.WaitForWindow();
  ASSERT_TRUE(w) << run.log();
  EXPECT_TRUE(WaitForNotice(*display, *w, png, true, share)) << share << "\n" << run.log();
  // A tap starts the attempt; the game goes on under the notice.
  ASSERT_TRUE(display->Click(w->x + w->width / 2, w->y + w->height / 2));
  EXPECT_TRUE(WaitForNotice(*display, *w, png, true, share)) << share;
  EXPECT_TRUE(run.running());
  ASSERT_TRUE(display->Close(w->id));
  // A clean quit, but not a success: what was played is not kept, and the exit code says so.
  EXPECT_EQ(run.WaitForExit(15s), 1) << run.log();

  const std::string log = run.log();
  EXPECT_NE(log.find("zigzag: the progress could not be saved in " + dataDir), std::string::npos) << log;
  EXPECT_NE(log.find("prefs.sqlite3: " + dataDir + "/prefs.sqlite3 is read but not written"), std::string::npos) << log;
  EXPECT_EQ(run.StoredInt("kgcc"), 77);  // read from the read-only disk
  ASSERT_TRUE(disk.SetReadOnly(false));
  EXPECT_EQ(run.StoredInt("kgcc"), 77);
  for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace zz::testing
