// VerticalLayoutGroup: shown children stacked from the top.
#include "engine/render/ui/ui_fixture.h"
#include "engine/render/ui/vertical_layout_group.h"

namespace zz {
namespace {

class VerticalLayoutTest : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    group = Box("Buttons", canvasNode, {0, 0}, {600, 1000});  // local y -500 ... 500
    vlg = group->node()->AddComponent<VerticalLayoutGroup>();
    vlg->spacing = 20;
    vlg->padding.top = 10;
    for (float h : {100.0f, 200.0f, 150.0f}) kids.push_back(Box("Child", group->node(), {0, 0}, {300, h}));
  }
  // Where each child's rectangle lies in the group: (left, top) corners.
  Vec2 TopLeft(int i) const {
    const Rect r = kids[i]->rectInParent();
    return {r.xMin(), r.yMax()};
  }
  RectTransform* group = nullptr;
  VerticalLayoutGroup* vlg = nullptr;
  std::vector<RectTransform*> kids;
};

TEST_F(VerticalLayoutTest, TutorialHidingAButtonClosesTheGap) {
  Frame();  // laid out before its first frame
  EXPECT_EQ(TopLeft(0), Vec2(-150, 490));
  EXPECT_EQ(TopLeft(1), Vec2(-150, 370));
  EXPECT_EQ(TopLeft(2), Vec2(-150, 150));
  kids[1]->node()->SetActive(false);
  vlg->Rebuild();
  EXPECT_EQ(TopLeft(2), Vec2(-150, 370));
  EXPECT_FLOAT_EQ(vlg->PreferredHeight(), 10 + 100 + 20 + 150);
}

struct AlignCase {
  const char* name;
  TextAnchor alignment;
  float firstTop;
  float firstLeft;
};

TEST_F(VerticalLayoutTest, ChildAlignmentPlacesTheStack) {
  vlg->padding.left = 30;
  // Stack of 100 + 200 + 150 + 2 x 20 = 490 in 990 of room below the top padding.
  const AlignCase cases[] = {
      {"upper left", TextAnchor::UpperLeft, 490, -270},
      {"middle centre", TextAnchor::MiddleCenter, 490 - 250, -135},
      {"lower right", TextAnchor::LowerRight, 490 - 500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlg->childAlignment = c.alignment;
    vlg->Rebuild();
    EXPECT_EQ(TopLeft(0), Vec2(c.firstLeft, c.firstTop));
    EXPECT_FLOAT_EQ(kids[2]->rectInParent().yMin(), c.firstTop - 490);
  }
}

TEST_F(VerticalLayoutTest, ControlledWidthAndPivotsKeepTheirPlaces) {
  vlg->childControlWidth = true;
  vlg->padding.left = vlg->padding.right = 50;
  kids[0]->SetPivot({0, 0});
  vlg->Rebuild();
  EXPECT_EQ(kids[0]->rect().width, 500);
  EXPECT_EQ(TopLeft(0), Vec2(-250, 490));
  // The stack holds when the group grows downwards from the top.
  group->SetAnchors({0.5f, 1}, {0.5f, 1});
  const float topBefore = kids[2]->screenRect().yMax() - group->screenRect().yMax();
  group->SetSizeDelta({600, 1400});
  const float topAfter = kids[2]->screenRect().yMax() - group->screenRect().yMax();
  EXPECT_FLOAT_EQ(topBefore, topAfter);
}

}  // namespace
}  // namespace zz
