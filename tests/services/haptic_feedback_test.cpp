// HapticFeedback: game events become short vibrations unless the player switched them off.
#include "services/haptic_feedback.h"

#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

// Writes each request down as text: a single vibration as its milliseconds, a pattern as its
// numbers joined by commas. One list of strings can then check both kinds.
class FakeVibrator : public Vibrator {
 public:
  bool HasVibrator() const override { return present; }
  void Vibrate(std::int64_t ms) override { calls.push_back(std::to_string(ms)); }
  void VibratePattern(std::span<const std::int64_t> pattern) override {
    std::string text;
    // The text is empty only before the first number, so a comma goes before each later one: 0,
    // 50, 200 becomes "0,50,200".
    for (std::int64_t ms : pattern) text += (text.empty() ? "" : ",") + std::to_string(ms);
    calls.push_back(text);
  }
  // Changes only what HasVibrator reports. Calls are recorded either way.
  bool present = true;
  std::vector<std::string> calls;
};

class HapticFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PreferenceStore::Close();  // a memory-only store
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    // The vibrator is a static pointer to this fixture's member, which is why TearDown clears it
    // again.
    HapticFeedback::SetVibrator(&vibrator);
  }
  void TearDown() override {
    HapticFeedback::SetVibrator(nullptr);
    Engine::Get().Reset();
    PreferenceStore::Close();
  }
  FakeVibrator vibrator;
};

TEST_F(HapticFeedbackTest, Tutorial_ACoinPickupTicksTheDevice) {
  DataManager::instance()->vibroMute = false;
  HapticFeedback::Impact(HapticFeedback::ImpactStyle::Light);
  EXPECT_EQ(vibrator.calls, std::vector<std::string>{"15"});
}

TEST_F(HapticFeedbackTest, EachRequestHasItsVibration) {
  using H = HapticFeedback;
  DataManager::instance()->vibroMute = false;
  struct Case {
    void (*request)();
    const char* vibration;
  };
  // Impacts give one vibration that grows by 10 ms with each style, and notifications give a
  // pattern. Warning and Error share the same pattern.
  const Case cases[] = {
      {[] { H::Impact(H::ImpactStyle::Light); }, "15"},
      {[] { H::Impact(H::ImpactStyle::Medium); }, "25"},
      {[] { H::Impact(H::ImpactStyle::Heavy); }, "35"},
      {[] { H::Notification(H::NotificationType::Success); }, "0,50,200,200"},
      {[] { H::Notification(H::NotificationType::Warning); }, "0,200,200,50"},
      {[] { H::Notification(H::NotificationType::Error); }, "0,200,200,50"},
  };
  for (const Case& c : cases) {
    // Leaves only the current case's call in the list, so the comparison also catches a request
    // that vibrates twice.
    vibrator.calls.clear();
    c.request();
    EXPECT_EQ(vibrator.calls, std::vector<std::string>{c.vibration});
  }

  // The same six requests run again with the mute on, and none may reach the device.
  DataManager::instance()->vibroMute = true;
  vibrator.calls.clear();
  for (const Case& c : cases) c.request();
  EXPECT_TRUE(vibrator.calls.empty());
}

TEST_F(HapticFeedbackTest, SupportIsWhatTheDeviceReports) {
  EXPECT_TRUE(HapticFeedback::IsSupport());
  vibrator.present = false;
  EXPECT_FALSE(HapticFeedback::IsSupport());
  // Having no vibrator object at all counts as no support, just like a device that reports none.
  HapticFeedback::SetVibrator(nullptr);
  EXPECT_FALSE(HapticFeedback::IsSupport());
  // Unmuted, so the request isn't stopped by the player's setting and really meets the missing
  // vibrator.
  DataManager::instance()->vibroMute = false;
  HapticFeedback::Impact(HapticFeedback::ImpactStyle::Heavy);  // nothing to vibrate, nothing breaks
}

}  // namespace
}  // namespace zz
