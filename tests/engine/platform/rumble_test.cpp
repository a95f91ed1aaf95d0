// GamepadRumble: vibrations as controller rumble, a duration at once and a pattern over the
// frames on real time.
#include "engine/platform/rumble.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zz {
namespace {

// Records each rumble with the frame it started in.
class RecordingOutput : public RumbleOutput {
 public:
  int Rumble(std::uint16_t low, std::uint16_t high, std::uint32_t ms) override {
    calls.push_back({static_cast<int>(Time::frameCount()), ms, low > 0 || high > 0});
    return controllers;
  }
  struct Call {
    int frame;
    std::uint32_t ms;
    bool on;
  };
  // "frame:ms" of the rumbles that switch the motors on.
  std::vector<std::string> OnCalls() const {
    std::vector<std::string> out;
    for (const Call& c : calls)
      if (c.on) out.push_back(std::to_string(c.frame) + ":" + std::to_string(c.ms));
    return out;
  }
  std::vector<Call> calls;
  int controllers = 1;
};

class RumbleTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override {
    Time::SetTimeScale(1);
    Engine::Get().Reset();
  }
  RecordingOutput output;
};

TEST_F(RumbleTest, Tutorial_ACoinTicksTheControllerAndAWinPlaysItsPattern) {
  GamepadRumble rumble(&output);
  Engine::Get().RunFrames(1);  // frame 1
  rumble.Rumble(15);
  EXPECT_EQ(output.OnCalls(), std::vector<std::string>{"1:15"});

  output.calls.clear();
  const std::int64_t success[] = {0, 50, 200, 200};  // wait, rumble, wait, rumble
  rumble.PlayPattern(success);
  EXPECT_TRUE(rumble.playing());
  Engine::Get().RunFrames(20);  // a third of a second
  // At once for 50 ms; the second after 250 ms of frames of 1/60 s, i.e. in frame 1 + 15.
  EXPECT_EQ(output.OnCalls(), (std::vector<std::string>{"1:50", "16:200"}));
  EXPECT_TRUE(rumble.playing());  // until the last 200 ms are over
  Engine::Get().RunFrames(10);
  EXPECT_FALSE(rumble.playing());
}

TEST_F(RumbleTest, PatternsStartEachRumbleWhenItsWaitIsOver) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> pattern;
    std::vector<std::string> rumbles;  // "frame:ms", frames counted from 1 after the request
  };
  const Case cases[] = {
      {"warning", {0, 200, 200, 50}, {"0:200", "24:50"}},
      {"leading wait", {100, 30}, {"6:30"}},
      {"zero rumbles are skipped", {0, 0, 50, 40}, {"3:40"}},
      {"negative steps count as nothing", {-20, 40}, {"0:40"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    output.calls.clear();
    GamepadRumble rumble(&output);
    rumble.PlayPattern(c.pattern);
    Engine::Get().RunFrames(60);
    std::vector<std::string> got;
    for (const auto& call : output.calls)
      if (call.on) got.push_back(std::to_string(call.frame) + ":" + std::to_string(call.ms));
    EXPECT_EQ(got, c.rumbles);
    EXPECT_FALSE(rumble.playing());
  }
}

TEST_F(RumbleTest, APatternKeepsRealTimeWhileTheGameIsPaused) {
  GamepadRumble rumble(&output);
  Time::SetTimeScale(0);
  const std::int64_t pattern[] = {0, 50, 200, 200};
  rumble.PlayPattern(pattern);
  Engine::Get().RunFrames(20);
  EXPECT_EQ(output.OnCalls().size(), 2u);
}

TEST_F(RumbleTest, ANewRequestOrAResetStopsThePatternThatPlays) {
  GamepadRumble rumble(&output);
  const std::int64_t pattern[] = {0, 50, 500, 200};
  struct Case {
    const char* name;
    void (*interrupt)(GamepadRumble&);
    size_t rumblesAfter;  // switched on after the interruption
  };
  const Case cases[] = {
      {"a short rumble", [](GamepadRumble& r) { r.Rumble(25); }, 1},
      {"stop", [](GamepadRumble& r) { r.Stop(); }, 0},
      {"engine reset", [](GamepadRumble&) { Engine::Get().Reset(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rumble.PlayPattern(pattern);
    Engine::Get().RunFrames(5);
    output.calls.clear();
    c.interrupt(rumble);
    Engine::Get().RunFrames(60);
    EXPECT_EQ(output.OnCalls().size(), c.rumblesAfter);
    EXPECT_FALSE(rumble.playing());
  }
}

TEST_F(RumbleTest, DurationsAreHeldToTheirRange) {
  GamepadRumble rumble(&output);
  const std::int64_t asked[] = {-5, 0, 35, 99999999};
  const std::uint32_t sent[] = {0, 0, 35, GamepadRumble::kMaxMilliseconds};
  for (int i = 0; i < 4; ++i) {
    output.calls.clear();
    rumble.Rumble(asked[i]);
    ASSERT_EQ(output.calls.size(), 1u);
    EXPECT_EQ(output.calls[0].ms, sent[i]) << asked[i];
  }
}

TEST_F(RumbleTest, WithoutControllersOrSdlNothingBreaks) {
  output.controllers = 0;
  GamepadRumble onFake(&output);
  onFake.Rumble(25);
  GamepadRumble onSdl;  // SDL's controllers; the subsystem is not even started here
  onSdl.Rumble(25);
  const std::int64_t pattern[] = {0, 50, 200, 200};
  onSdl.PlayPattern(pattern);
  Engine::Get().RunFrames(30);
  EXPECT_FALSE(onSdl.playing());
}

}  // namespace
}  // namespace zz
