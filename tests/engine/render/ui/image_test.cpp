// Images: fill amount, native size and the drawn rectangle.
#include "engine/render/ui/ui_fixture.h"

#include <limits>

namespace zz {
namespace {

using ImageTest = test::UiFixture;

TEST_F(ImageTest, TutorialAProgressBarFilledFromTheLeft) {
  Image* bar = Picture("Progress", canvasNode, {0, 0}, {500, 20});
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->SetFillAmount(0.25f);
  EXPECT_EQ(bar->FilledRect(), Rect(-250, -10, 125, 20));
  // The filled quarter is 125 wide, so counted from the right it starts at 500 - 125 = 375 from
  // the left edge.
  bar->fillOrigin = 1;  // from the right
  EXPECT_EQ(bar->FilledRect(), Rect(-250 + 375, -10, 125, 20));
}

// NaN compares false with every number, so a clamp by comparisons alone can let it through; here
// it must end as 0.
TEST_F(ImageTest, FillAmountIsHeldBetweenZeroAndOne) {
  const struct {
    float in, out;
  } cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.3f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 1}};
  Image* ring = Picture("Ring", canvasNode, {0, 0}, {100, 100});
  for (const auto& c : cases) {
    ring->SetFillAmount(c.in);
    EXPECT_EQ(ring->fillAmount(), c.out) << c.in;
  }
}

TEST_F(ImageTest, NativeSizeAndPreservedAspect) {
  const Sprite chest{"chest", 300, 150, 100, {0.5f, 0.5f}, {}};
  Image* img = Picture("Chest", canvasNode, {0, 0}, {10, 10});
  img->sprite = &chest;
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->rect().size(), Vec2(300, 150));
  img->rectTransform()->SetSizeDelta({300, 300});
  img->preserveAspect = true;
  EXPECT_EQ(img->DrawRect(), Rect(-150, -75, 300, 150));
  // The fill cuts the rectangle already fitted to the sprite's 2 to 1 shape, not the 300 x 300
  // box: half of 150 is 75, from the bottom up.
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Vertical;
  img->SetFillAmount(0.5f);
  EXPECT_EQ(img->FilledRect(), Rect(-150, -75, 300, 75));
  // The image holds a pointer to the local chest and outlives it until TearDown, so the pointer is
  // cleared first.
  img->sprite = nullptr;
}

}  // namespace
}  // namespace zz
