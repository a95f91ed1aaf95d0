// The ball store on the screens fixture: a small ball table with one ball of each kind that
// matters, the real panel with its buttons, a colour manager, and a start screen that records
// what the store asks of it.
#pragma once

#include "engine/core/node.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/screens_fixture.h"
#include "screens/start_screen_link.h"
#include "screens/store_panel.h"
#include "screens/store_scroll_view.h"
#include "screens/store_ui_controller.h"
#include "screens/store_ui_node.h"

#include <string>
#include <vector>

namespace zz::test {

class StoreLinkRecorder : public StartScreenLink {
 public:
  void UpdateMarketIcon(bool forceClose) override { calls.push_back(forceClose ? "badge off" : "badge refresh"); }
  void SpendCoins(int ammount) override { calls.push_back("spend " + std::to_string(ammount)); }
  void OpenNoInternetConnectionPopup() override { calls.push_back("no internet"); }
  void UpdateAfterCloud(bool success) override { calls.push_back(success ? "after cloud" : "after cloud failed"); }
  std::vector<std::string> calls;
};

// Balls by index in the table StoreFixture builds.
enum StoreBall {
  kOpened = 0,
  kCoins300 = 1,
  kCoins600 = 2,
  kVideo6 = 3,
  kInstagramm = 4,
  kSubscription = 5,
  kCoins800 = 6,
  kVideo4 = 7,
  kBadPrice = 8,      // "coins_-5": a broken remote price
  kLockedOpened = 9,  // "opened" but not owned: nothing can unlock it here
  kStoreBalls = 10,
};

inline BallSettings StoreTable() {
  const char* types[kStoreBalls] = {"opened",       "coins_300", "coins_600", "video_6",   "instagramm",
                                    "subscription", "coins_800", "video_4",   "coins_-5", "opened"};
  BallSettings s;
  for (int i = 0; i < kStoreBalls; ++i) {
    BallSetting b;
    b.ballBuyType = types[i];
    b.ballColor = Color(0.05f * i, 0.5f, 1 - 0.05f * i, 1);
    b.backColor = Color(0.1f, 0.02f * i, 0.2f, 1);
    b.globalIndex = i;
    s.balls.push_back(b);
  }
  return s;
}

class StoreFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    StoreUIController::hasNetwork = [] { return networkUp; };
    networkUp = true;
    balls = StoreTable();
    cm = Node::Create("ColorManager")->AddComponent<ColorManager>();
    dm().SetBallState(kOpened, 1);
    dm().SetBallState(kSubscription, 1);
    StartScreenLink::Register(&link);
    parts = BuildStorePanel(canvasNode, &balls);
    store = parts.store;
    Frames(1);  // the ad manager starts
  }
  void TearDown() override {
    StoreUIController::hasNetwork = &StoreUIController::DeviceHasNetwork;
    StartScreenLink::Unregister(&link);
    ScreensFixture::TearDown();
  }
  void Open() {
    store->node()->SetActive(true);
    Frames(1);
  }
  Node* tile(int i) const { return store->nodes[static_cast<size_t>(i)]->node(); }
  // Touches a tile with a real press after scrolling it into view.
  void Touch(int i) {
    parts.scroll->EnsureVisible(i);
    Tap(tile(i));
  }
  // The buttons shown, by name, in the fixed order of the panel.
  std::string Buttons() const {
    std::string shown;
    const std::pair<const char*, Node*> all[] = {
        {"video", store->videoBtnGO}, {"novideo", store->unvideoBtnGO}, {"instagramm", store->instagrammBtnGO},
        {"inuse", store->selectedBtnGO}, {"buy", store->buyBtnGO}, {"select", store->selectBtnGO}};
    for (const auto& [name, n] : all)
      if (n->activeSelf()) shown += shown.empty() ? name : std::string(" ") + name;
    return shown;
  }

  static inline bool networkUp = true;
  BallSettings balls;
  ColorManager* cm = nullptr;
  StoreLinkRecorder link;
  StorePanelParts parts;
  StoreUIController* store = nullptr;
};

}  // namespace zz::test
