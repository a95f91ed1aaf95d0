// The screens fixture with what the reward widgets talk to: a start screen that records the
// coins it is asked to credit and the chest's closing, the platform's notification services,
// and a device clock the test sets (trusted time without a server is the device clock).
#pragma once

#include "engine/core/engine.h"
#include "screens/screens_fixture.h"
#include "screens/start/start_screen_rewards.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zz::test {

class RecordingStartScreen : public StartScreenRewards {
 public:
  void GetCoinsFromGift(int ammount) override { calls.push_back("gift " + std::to_string(ammount)); }
  void FreeChestClaim(int ammount) override { calls.push_back("chest " + std::to_string(ammount)); }
  void ChestClosed() override { calls.push_back("closed"); }
  std::vector<std::string> calls;
};

class RecordingPlatform : public DataManagerServices {
 public:
  Event<>& RewardedVideoDisplayed() override { return displayed; }
  Event<>& RewardedVideoHidden() override { return hidden; }
  bool NotificationsEnabled() override { return systemAllows; }
  void RegisterForNotifications() override { ++registered; }
  void ScheduleNotification(std::string_view body, std::int64_t delay) override {
    scheduled.push_back(std::string(body) + " @" + std::to_string(delay));
  }
  void CancelAllNotifications() override { scheduled.clear(); }
  void ReportScore(std::string_view, std::int64_t) override {}
  void ShowLeaderboard() override {}
  bool HapticsSupported() override { return true; }
  void TrackEvent(std::string_view name) override { events.emplace_back(name); }
  void OpenStorePage() override {}
  bool RequestNativeReview() override { return false; }

  Event<> displayed, hidden;
  bool systemAllows = false;
  int registered = 0;
  std::vector<std::string> events, scheduled;
};

class RewardsFixture : public ScreensFixture {
 protected:
  static constexpr int64_t kT0 = 1'780'000'000;  // a day in 2026

  void SetUp() override {
    deviceTime = kT0;
    TimeManager::SetDeviceClock([this] { return deviceTime; });
    DataManager::SetServices(&platform);
    ScreensFixture::SetUp();
    StartScreenRewards::Register(&screen);
  }
  void TearDown() override {
    StartScreenRewards::Unregister(&screen);
    ScreensFixture::TearDown();
    DataManager::SetServices(nullptr);
    TimeManager::SetDeviceClock(nullptr);
  }
  // The game closed and opened again `seconds` later: a new engine on the same store.
  void Reopen(int64_t seconds) {
    StartScreenRewards::Unregister(&screen);
    Engine::Get().Reset();
    deviceTime += seconds;
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});  // the reset forgot it
    AdsMediationManager::SetNetwork(&network);
    canvasNode = Node::Create("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
    StartScreenRewards::Register(&screen);
  }
  // The analytics events of one name, as "name key=value".
  std::vector<std::string> Events(std::string_view name) const {
    std::vector<std::string> out;
    for (const std::string& e : network.events)
      if (e.rfind(std::string(name), 0) == 0) out.push_back(e);
    return out;
  }

  int64_t deviceTime = kT0;
  RecordingStartScreen screen;
  RecordingPlatform platform;
};

}  // namespace zz::test
