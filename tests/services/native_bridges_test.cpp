// The native bridges answer as this platform has them: no badge, no review prompt, no saves of
// another install, the whole screen as the safe area.
#include "services/native_bridges.h"

#include "build_settings.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

TEST(NativeBridgesTest, Tutorial_TheDesktopsAnswers) {
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
  EXPECT_FALSE(QKNotifications::ResetAppIconBadge());
  Log::SetSink(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{std::string("ResetAppIconBadge activity: ") + build::kDisplayName});

  EXPECT_FALSE(QKNativeReviewRequest::RequestReview());
  EXPECT_FALSE(QKSavesCatcher::GetSaves().has_value());
  EXPECT_EQ(QKScreenSafeArea::GetScreenSafeRect(), Rect(0, 0, 1, 1));
  QKDeviceInfo::OpenAppSettings();  // nothing to open, nothing breaks
}

TEST(NativeBridgesTest, WithoutAWindowTheScaleIsOne) {
  EXPECT_EQ(QKDeviceInfo::screenScaleFactor(), 1.0f);  // video is not started in this program
}

}  // namespace
}  // namespace zz
