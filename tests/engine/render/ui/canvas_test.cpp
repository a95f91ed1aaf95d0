// Canvas: the 1080 x 1920 reference layout fitted to the screen.
#include "engine/render/ui/ui_fixture.h"

#include <cmath>

namespace zz {
namespace {

using CanvasTest = test::UiFixture;

TEST_F(CanvasTest, TutorialTheCanvasFollowsTheScreen) {
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
  EXPECT_EQ(canvas->size(), Vec2(1080, 1920));
  EXPECT_EQ(canvasNode->position(), Vec3(540, 960, 0));
  Screen::SetSize(540, 960);  // the desktop window's logical size
  Frame();                    // refitted in the next frame
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(canvasNode->position(), Vec3(270, 480, 0));
  EXPECT_EQ(canvas->rectTransform()->sizeDelta(), Vec2(1080, 1920));
}

struct ScaleCase {
  const char* name;
  CanvasScaleMode mode;
  // 0 follows the width alone and 1 the height alone; the cases in the other modes just leave it
  // 0.
  float match;
  int width, height;
  float scale;
};

// Expand takes the smaller of width / 1080 and height / 1920, Shrink the larger: a 1080 x 2340
// screen gives 1 and 1.21875. Match halfway has ratios 0.5 and 1 and gives sqrt(0.5 x 1), about
// 0.707, not their average 0.75.
TEST_F(CanvasTest, ScaleFactorPerModeAndScreen) {
  const ScaleCase cases[] = {
      {"expand, reference", CanvasScaleMode::Expand, 0, 1080, 1920, 1},
      {"expand, tall phone", CanvasScaleMode::Expand, 0, 1080, 2340, 1},
      {"expand, wide", CanvasScaleMode::Expand, 0, 1440, 1920, 1},
      {"expand, small", CanvasScaleMode::Expand, 0, 540, 960, 0.5f},
      {"shrink, tall phone", CanvasScaleMode::Shrink, 0, 1080, 2340, 2340.0f / 1920},
      {"match width, tall", CanvasScaleMode::MatchWidthOrHeight, 0, 1080, 2340, 1},
      {"match height, tall", CanvasScaleMode::MatchWidthOrHeight, 1, 1080, 2340, 2340.0f / 1920},
      {"match halfway", CanvasScaleMode::MatchWidthOrHeight, 0.5f, 540, 1920, std::sqrt(0.5f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas->scaleMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    // The size is passed in, so the screen itself need not change from case to case.
    EXPECT_NEAR(canvas->ScaleFactor(c.width, c.height), c.scale, 1e-5f);
  }
}

// At scale 1 the 420 extra pixels become canvas height, so things anchored to the top follow the
// real edge. Top has its centre 50 below it and is 100 tall, so it ends exactly at 2340.
TEST_F(CanvasTest, ATallScreenGivesTheCanvasExtraHeight) {
  Screen::SetSize(1080, 2340);
  canvas->Refresh();
  EXPECT_EQ(canvas->size(), Vec2(1080, 2340));
  RectTransform* top = RectTransform::Create("Top", canvasNode);
  top->SetAnchors({0.5f, 1}, {0.5f, 1});
  top->SetSizeDelta({100, 100});
  top->SetAnchoredPosition({0, -50});
  EXPECT_EQ(top->screenRect().yMax(), 2340);
}

}  // namespace
}  // namespace zz
