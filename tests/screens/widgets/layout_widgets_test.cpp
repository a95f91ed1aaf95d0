// The tall-screen positions, the per-frame spin and the two position helpers.
#include "screens/widgets/iphone_x_fix.h"

#include "screens/screens_fixture.h"
#include "screens/widgets/tr_auto_rotation.h"
#include "screens/widgets/transform_util.h"
#include "screens/widgets/ui_build.h"

namespace zz {
namespace {

// Checks where nodes end up after the layout helpers have worked on them. iPhoneXFix keeps two
// anchored positions for each listed node and picks one by screen shape when it is created, or on
// request through its save and show calls. The spin and the coordinate helpers are checked by
// reading the node's transform back.
class LayoutWidgetsTest : public test::ScreensFixture {};

TEST_F(LayoutWidgetsTest, TallScreensMoveTheListedNodes) {
  struct Case {
    const char* name;
    int width, height;
    bool preset;
    bool moved;
  };
  const Case cases[] = {
      {"1080 x 2340 (0.46)", 1080, 2340, false, true},
      {"1080 x 1920 (0.5625)", 1080, 1920, false, false},
      {"exactly 0.5 is not tall", 1000, 2000, false, false},
      {"preset in the scene", 1080, 1920, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Screen::SetSize(c.width, c.height);
    Node* panel = ui::Rect("Panel", canvasNode, ui::kCenter, {}, {100, 100})->node();
    Node* bar = ui::Rect("Bar", canvasNode, ui::kTop, {0, -120}, {100, 100})->node();
    // The panel stays hidden while the component is added and filled, so that the component first
    // runs with its preset and its list in place.
    panel->SetActive(false);
    iPhoneXFix* fix = panel->AddComponent<iPhoneXFix>();
    fix->isPhoneX = c.preset;
    fix->objects.push_back({bar, {0, -120}, {0, -260}});
    panel->SetActive(true);  // created now
    EXPECT_EQ(fix->isPhoneX, c.moved);
    EXPECT_EQ(TransformUtil::AnchoredPosition(bar).y, c.moved ? -260.0f : -120.0f);
  }
}

TEST_F(LayoutWidgetsTest, SaveAndShowSwapTheTwoSets) {
  Node* bar = ui::Rect("Bar", canvasNode, ui::kTop, {10, -120}, {100, 100})->node();
  iPhoneXFix* fix = canvasNode->AddComponent<iPhoneXFix>();
  fix->objects.push_back({bar, {}, {}});
  fix->SaveForNormal();
  // The bar must move between the two saves, because each save records where the bar stands at
  // that moment: -120 first, then -300.
  TransformUtil::SetAnchorY(bar, -300);
  EXPECT_EQ(TransformUtil::AnchoredPosition(bar).x, 10.0f);  // x kept
  fix->SaveForIphoneX();
  fix->ShowForNormal();
  EXPECT_EQ(TransformUtil::AnchoredPosition(bar).y, -120.0f);
  fix->ShowForIphoneX();
  EXPECT_EQ(TransformUtil::AnchoredPosition(bar).y, -300.0f);
  fix->ClearData();
  EXPECT_TRUE(fix->objects.empty());
}

TEST_F(LayoutWidgetsTest, AutoRotationAddsItsSpeedEveryFrame) {
  Node* n = Node::Create("Spinner");
  n->SetPosition({1, 2, 3});
  TRAutoRotation* r = n->AddComponent<TRAutoRotation>();
  r->speed = {0, 0, -1.5f};
  Frames(60);
  // 60 frames of -1.5 degrees add up to -90.
  EXPECT_NEAR(n->localEulerAngles().z, -90.0f, 1e-3f);  // per frame, not per second
  TransformUtil::SetPosY(n, 7);
  EXPECT_EQ(n->position().x, 1.0f);
  EXPECT_EQ(n->position().y, 7.0f);
  EXPECT_EQ(n->position().z, 3.0f);
}

}  // namespace
}  // namespace zz
