// The popup kit: the overlays' one table of sort orders, a popup that blocks what lies under it
// and pops open, labelled buttons, and the delayed close with its countdown ring.
#include "screens/widgets/popup_kit.h"

#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "screens/ad_video_overlay.h"
#include "screens/global_splash.h"
#include "screens/leaderboard_screen.h"
#include "screens/screens_fixture.h"
#include "screens/widgets/pop_up_closer.h"
#include "screens/widgets/ui_button.h"
#include "services/local_ad_network.h"

#include <array>

namespace zz {
namespace {

using test::ScreensFixture;

class PopupKitTest : public ScreensFixture {};

TEST_F(PopupKitTest, OverlaysStackInTheTableOrder) {
  // Bottom to top: the scene, its popups, the cover, the leaderboard, a video.
  constexpr std::array kOrder{sort_order::kScene, sort_order::kPopup, sort_order::kCover, sort_order::kLeaderboard,
                              sort_order::kVideo};
  for (size_t i = 1; i < kOrder.size(); ++i) EXPECT_LT(kOrder[i - 1], kOrder[i]) << i;

  // Each overlay takes its own row.
  EXPECT_EQ(BuildGlobalSplash()->node()->GetComponent<Canvas>()->sortingOrder, sort_order::kCover);
  EXPECT_EQ(BuildLeaderboardScreen()->node()->GetComponent<Canvas>()->sortingOrder, sort_order::kLeaderboard);
  LocalAdNetwork ads(LocalAdNetwork::Options{.seed = 1, .showOnScreen = false});
  EXPECT_EQ(BuildAdVideoOverlay(ads)->GetComponent<Canvas>()->sortingOrder, sort_order::kVideo);
  EXPECT_EQ(ui::MakePopup("P", {400, 400}).root->GetComponent<Canvas>()->sortingOrder, sort_order::kPopup);
}

TEST_F(PopupKitTest, APopupBlocksTheSceneAndPopsOpenEachTimeItShows) {
  int underneath = 0, inside = 0;
  UIButton* sceneButton = ui::MakeButton("SceneButton", canvasNode, ui::kCenter, {0, 0}, {1000, 1000}, "");
  sceneButton->onClick.Add([&] { ++underneath; });
  ui::Popup popup = ui::MakePopup("Popup", {800, 600});
  ui::LabelledButton ok =
      ui::MakeLabelledButton("Ok", popup.panel, ui::kBottom, {0, 120}, {400, 140}, "", Color::White(), "OK", 60);
  ok.button->onClick.Add([&] { ++inside; });
  EXPECT_EQ(ok.label->text(), "OK");
  // The label squashes with the picture.
  EXPECT_EQ(ok.button->objectsToScale.size(), 2u);
  Frames(1);

  EXPECT_FALSE(popup.root->activeSelf());  // built hidden
  Tap(sceneButton->node());
  EXPECT_EQ(underneath, 1);

  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    popup.root->SetActive(true);
    Frames(1);
    EXPECT_LT(popup.panel->localScale().x, 1.0f);  // opening from 0.9
    RunFor(0.3f);
    EXPECT_NEAR(popup.panel->localScale().x, 1.0f, 1e-4f);
    Tap(sceneButton->node());  // the backdrop takes it
    EXPECT_EQ(underneath, 1);
    Tap(ok.button->node());
    EXPECT_EQ(inside, show + 1);
    popup.root->SetActive(false);
    Frames(1);
  }
}

class PopUpCloserTest : public ScreensFixture {
 protected:
  void Build(float delay, bool withRing) {
    popup = ui::MakePopup("Popup", {800, 600});
    closeButton = ui::MakeButton("Close", popup.panel, ui::kTopRight, {-60, -60}, {100, 100}, "");
    closer = popup.root->AddComponent<PopUPHelper>();
    closer->closerBtn = closeButton->node();
    closer->delay = delay;
    if (withRing) {
      ring = ui::MakeImage("Ring", popup.panel, ui::kTop, {0, -200}, {200, 200}, "");
      ring->type = ImageType::Filled;
      closer->closer = ring;
    }
  }
  bool buttonShown() const { return closeButton->node()->activeSelf(); }
  bool popupShown() const { return popup.root->activeSelf(); }

  ui::Popup popup;
  UIButton* closeButton = nullptr;
  PopUPHelper* closer = nullptr;
  Image* ring = nullptr;
};

TEST_F(PopUpCloserTest, TheCloseButtonWaitsItsDelayAndTheRingHidesThePopup) {
  struct Case {
    const char* name;
    float delay;
    bool ring;
    bool pauseAtTwo;  // Pause() 2 s after the close button showed
    bool hiddenAtEnd;  // 6 s after the close button showed
  };
  const Case cases[] = {
      {"ring, no delay", 0, true, false, true},
      {"ring, 1 s", 1, true, false, true},
      {"ring paused", 1, true, true, false},
      {"no ring", 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build(c.delay, c.ring);
    popup.root->SetActive(true);
    Frames(1);
    if (c.delay > 0) {
      EXPECT_FALSE(buttonShown());
      RunFor(c.delay - 0.1f);
      EXPECT_FALSE(buttonShown());
      RunFor(0.15f);
    }
    EXPECT_TRUE(buttonShown());
    if (c.ring) {
      RunFor(2);
      EXPECT_NEAR(ring->fillAmount(), 0.6f, 0.02f);  // linear over 5 s
      if (c.pauseAtTwo) {
        closer->Pause();
        EXPECT_EQ(ring->fillAmount(), 1.0f);
      }
      RunFor(2.8f);
      EXPECT_TRUE(popupShown());
      RunFor(0.4f);
    } else {
      RunFor(6);
    }
    EXPECT_EQ(popupShown(), !c.hiddenAtEnd);
  }
}

TEST_F(PopUpCloserTest, ResetRunsTheCountdownAgainFromFull) {
  Build(0, true);
  popup.root->SetActive(true);
  Frames(1);
  closer->Pause();
  RunFor(10);
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(ring->fillAmount(), 1.0f);
  closer->Reset();
  RunFor(2.5f);
  EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.02f);
  RunFor(2.6f);
  EXPECT_FALSE(popupShown());
  // Shown again: the button hides for its delay and the ring is full.
  popup.root->SetActive(true);
  Frames(1);
  EXPECT_GT(ring->fillAmount(), 0.99f);
}

}  // namespace
}  // namespace zz
