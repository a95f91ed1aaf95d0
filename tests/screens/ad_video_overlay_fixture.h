// A fresh engine on the default 1080 x 1920 screen (one canvas unit per pixel), a memory-only
// progress store, and the desktop's own rewarded-video network with the window's overlay: a
// load takes 1 s and always fills, a video lasts 3 s.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/ui_system.h"
#include "engine/storage/preference_store.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "screens/ad_video_overlay.h"
#include "services/ads_mediation_manager.h"
#include "services/local_ad_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zz::test {

class AdVideoOverlayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Screen::Reset();
    PreferenceStore::Close();
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    InputSystem::Get();
    UISystem::Get();
    LocalAdNetwork::Options o;
    o.loadSeconds = 1;
    o.videoSeconds = 3;
    o.fillFailureChance = 0;
    o.seed = 3;
    network = std::make_unique<LocalAdNetwork>(o);
    hook = std::make_unique<AdVideoOverlayHook>(*network);
    AdsMediationManager::SetNetwork(network.get());
  }
  void TearDown() override {
    Engine::Get().Reset();
    AdsMediationManager::SetNetwork(nullptr);
    hook.reset();
    network.reset();
    Screen::Reset();
    PreferenceStore::Close();
  }

  static void Frames(int n) { Engine::Get().RunFrames(n); }
  static void RunFor(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }
  // A press and release at a screen point over two frames.
  static void TapAt(float x, float y) {
    InputSystem::Get().InjectPointerDown(x, y);
    Frames(1);
    InputSystem::Get().InjectPointerUp(x, y);
    Frames(1);
  }
  static void Tap(Node* node) {
    const Rect r = RectTransform::Of(node)->screenRect();
    TapAt(r.x + r.width / 2, r.y + r.height / 2);
  }
  // The manager up and a video ready.
  AdsMediationManager* ReadyVideo() {
    AdsMediationManager* ads = AdsMediationManager::Instance();
    Frames(2);
    RunFor(1.05f);
    EXPECT_TRUE(ads->IsRewardedAdAvailable());
    return ads;
  }
  static Node* OverlayRoot() { return SceneManager::persistentScene()->FindRoot(AdVideoOverlay::kRootName); }
  static AdVideoOverlay* Overlay() {
    Node* root = OverlayRoot();
    return root ? root->GetComponent<AdVideoOverlay>() : nullptr;
  }
  std::function<void(bool)> Recorder() {
    return [this](bool rewarded) { rewards.push_back(rewarded); };
  }

  std::unique_ptr<LocalAdNetwork> network;
  std::unique_ptr<AdVideoOverlayHook> hook;
  std::vector<bool> rewards;
};

}  // namespace zz::test
