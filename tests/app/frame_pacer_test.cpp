// FramePacer: how the window loop holds 60 frames a second whatever the screen's vsync gives.
// Time is simulated: each case feeds the moments frames end and adds up the waits.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ostream>
#include <vector>

namespace zz::app {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

// A loop whose frames end a fixed time after they begin (vsync, or the frame's own work).
// Returns the moments frames begin, after every wait the pacer asked for.
std::vector<Clock::time_point> Simulate(FramePacer& pacer, microseconds frameCost, int frames, int fps = 60) {
  std::vector<Clock::time_point> starts;
  Clock::time_point t{};
  for (int i = 0; i < frames; ++i) {
    starts.push_back(t);
    t += frameCost;
    t += pacer.Delay(t, fps);
  }
  return starts;
}

double MeanFramesPerSecond(const std::vector<Clock::time_point>& starts) {
  const double seconds = std::chrono::duration<double>(starts.back() - starts.front()).count();
  return (starts.size() - 1) / seconds;
}

TEST(FramePacerTest, Tutorial_AFastScreenIsHeldToTheTarget) {
  FramePacer pacer;
  // A 144 Hz screen: vsync alone would give a frame every 6.9 ms.
  const auto starts = Simulate(pacer, microseconds(6944), 600);
  EXPECT_NEAR(MeanFramesPerSecond(starts), 60.0, 0.1);
}

struct ScreenCase {
  const char* name;
  int frameCostUs;       // how long a frame takes before the pacer is asked
  double expectedFps;    // what the loop settles at
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class FramePacerScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FramePacerScreens, SettlesAtTheExpectedRate) {
  FramePacer pacer;
  const auto starts = Simulate(pacer, microseconds(GetParam().frameCostUs), 1200);
  EXPECT_NEAR(MeanFramesPerSecond(starts), GetParam().expectedFps, 0.15);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FramePacerScreens,
    ::testing::Values(ScreenCase{"NoVsyncCheapFrames", 300, 60.0},       // a driver without vsync
                      ScreenCase{"Vsync240Hz", 4167, 60.0},
                      ScreenCase{"Vsync120Hz", 8333, 60.0},
                      ScreenCase{"Vsync60Hz", 16667, 60.0},              // the target itself
                      ScreenCase{"Vsync59_94Hz", 16683, 59.94},          // a little slower: never waits
                      ScreenCase{"SlowMachine40Fps", 25000, 40.0}),      // can't keep up: no waits
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST(FramePacerTest, AScreenAtTheTargetRateNeverWaits) {
  // Vsync at 60 Hz with a little jitter each way: any wait here could push a present past its
  // vblank and halve the frame rate.
  FramePacer pacer;
  Clock::time_point t{};
  const int jitterUs[] = {0, 400, -300, 900, -800, 200, -1000, 1100};
  for (int i = 0; i < 600; ++i) {
    t += microseconds(16667 + jitterUs[i % 8]);
    EXPECT_EQ(pacer.Delay(t, 60), Clock::duration::zero()) << "frame " << i;
  }
}

TEST(FramePacerTest, AStallStartsANewCadenceInsteadOfRacing) {
  FramePacer pacer;
  Clock::time_point t{};
  for (int i = 0; i < 10; ++i) t += microseconds(2000) + pacer.Delay(t + microseconds(2000), 60);
  // Half a second lost (a window drag, a slow disk): the next frames are paced again at once,
  // not run back to back to make up for the lost ones.
  t += std::chrono::milliseconds(500);
  EXPECT_EQ(pacer.Delay(t, 60), Clock::duration::zero());
  t += microseconds(2000);
  const double waitMs = std::chrono::duration<double, std::milli>(pacer.Delay(t, 60)).count();
  const double slackMs = std::chrono::duration<double, std::milli>(FramePacer::kSlack).count();
  EXPECT_NEAR(waitMs, 16.667 - slackMs - 2.0, 0.01);
}

TEST(FramePacerTest, NoTargetMeansNoWaitsAndAChangedTargetTakesOver) {
  FramePacer pacer;
  Clock::time_point t{};
  for (int i = 0; i < 5; ++i) {
    t += microseconds(1000);
    EXPECT_EQ(pacer.Delay(t, 0), Clock::duration::zero());
  }
  const auto at30 = Simulate(pacer, microseconds(1000), 300, 30);
  EXPECT_NEAR(MeanFramesPerSecond(at30), 30.0, 0.1);
}

}  // namespace
}  // namespace zz::app
