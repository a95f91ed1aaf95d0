// A fresh engine with a screen-space canvas on the default 1080 x 1920 screen (one canvas unit
// per pixel), a memory-only progress store, no trusted-time network, and a scripted ad network
// that the test answers by hand.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/ui_system.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "services/ad_network.h"
#include "services/ads_mediation_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace zz::test {

// The ad SDK as a script: the test says when a video is ready and raises its callbacks.
class ScriptedAdNetwork : public AdNetwork {
 public:
  void SetSdkKey(std::string_view) override {}
  void SetHasUserConsent(bool) override {}
  void SetVerboseLogging(bool) override {}
  void InitializeSdk() override { ++initialized; }
  void LoadRewardedAd(std::string_view) override { ++loads; }
  bool IsRewardedAdReady(std::string_view) override { return ready; }
  void ShowRewardedAd(std::string_view) override {
    ++shows;
    ready = false;
  }
  void TrackEvent(std::string_view name, const std::map<std::string, std::string>& parameters) override {
    std::string line(name);
    for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
    events.push_back(line);
  }
  void ShowMediationDebugger() override {}

  // The video on screen closes, with or without its reward.
  static void CloseVideo(bool rewarded) {
    if (rewarded) AdNetworkEvents::OnRewardedAdReceivedReward.Invoke();
    AdNetworkEvents::OnRewardedAdHidden.Invoke();
  }

  bool ready = false;
  int initialized = 0, loads = 0, shows = 0;
  std::vector<std::string> events;  // "name key=value ..."
};

class ScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Screen::Reset();
    PreferenceStore::Close();  // a memory-only store
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    InputSystem::Get();
    UISystem::Get();
    AdsMediationManager::SetNetwork(&network);
    canvasNode = Node::Create("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
  }
  void TearDown() override {
    Engine::Get().Reset();
    AdsMediationManager::SetNetwork(nullptr);
    Screen::Reset();
    PreferenceStore::Close();
  }

  static void Frames(int n) { Engine::Get().RunFrames(n); }
  // Runs headless frames until `seconds` of game time have passed since the call.
  static void RunFor(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }
  // A tap at the centre of a UI node's rectangle, pressed and released over two frames.
  static void Tap(Node* node) {
    const Rect r = RectTransform::Of(node)->screenRect();
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    InputSystem::Get().InjectPointerDown(x, y);
    Frames(1);
    InputSystem::Get().InjectPointerUp(x, y);
    Frames(1);
  }
  static DataManager& dm() { return *DataManager::instance(); }

  ScriptedAdNetwork network;
  Node* canvasNode = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace zz::test
