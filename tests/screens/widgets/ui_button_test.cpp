// The menu button's feel (squash, elastic release, shake when disabled, attention pulse) and the
// pop of a panel that opens.
#include "screens/widgets/ui_button.h"

#include "engine/core/tween.h"
#include "engine/render/ui/image.h"
#include "screens/screens_fixture.h"
#include "screens/widgets/pop_up_helper.h"
#include "screens/widgets/ui_build.h"

#include <algorithm>
#include <vector>

namespace zz {
namespace {

// Presses a real button through injected pointer events and follows the scale and position of its
// picture frame by frame. Animations pass through their extremes and come back to rest, so the
// tests sample each frame and look at the peak as well as the end value. Times turn into frames at
// 60 per second.
class UIButtonTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    button = ui::MakeButton("Play", canvasNode, ui::kCenter, {0, 0}, {400, 160}, "");
    picture = button->objectsToScale.front();
    button->onClick.Add([this] { ++clicks; });
  }
  float scale() const { return picture->localScale().x; }
  // The scale of the picture over `frames` frames.
  std::vector<float> Track(int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      out.push_back(scale());
    }
    return out;
  }
  void Press() {
    const Rect r = RectTransform::Of(button->node())->screenRect();
    // The press is only queued here, so a test has to run a frame before it can see the effect.
    InputSystem::Get().InjectPointerDown(r.x + r.width / 2, r.y + r.height / 2);
  }
  void Release() {
    const Rect r = RectTransform::Of(button->node())->screenRect();
    InputSystem::Get().InjectPointerUp(r.x + r.width / 2, r.y + r.height / 2);
  }

  UIButton* button = nullptr;
  Node* picture = nullptr;
  int clicks = 0;
};

TEST_F(UIButtonTest, Tutorial_ATapSquashesClicksAndSpringsBack) {
  Frames(1);
  Press();
  Frames(1);
  EXPECT_TRUE(button->buttonPressed);
  RunFor(0.15f);
  EXPECT_NEAR(scale(), 0.9f, 1e-4f);  // squashed in 0.1 s

  Release();
  // Tracking starts straight after the release, so the samples include the overshoot, which a look
  // at the end value alone would miss.
  const std::vector<float> back = Track(30);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->buttonPressed);
  EXPECT_GT(*std::max_element(back.begin(), back.end()), 1.0f);  // the elastic wobble
  // Index 22 is the 23rd frame, about 0.38 s, when the spring has almost settled.
  EXPECT_NEAR(back[22], 1.0f, 0.05f);
  EXPECT_EQ(back.back(), 1);  // home after 0.4 s
}

TEST_F(UIButtonTest, APressOnADisabledButtonShakesOnlyWhenAsked) {
  struct Case {
    const char* name;
    bool animIfDisabled;
    bool shakes;
  };
  const Case cases[] = {{"shakes", true, true}, {"stays still", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    button->animIfDisabled = c.animIfDisabled;
    button->interactable = false;
    Frames(1);  // Start saves the resting positions
    const float restX = picture->localPosition().x;
    Press();
    float furthest = 0;
    for (int i = 0; i < 70; ++i) {
      Frames(1);
      // The shake ends where it began, so the largest distance on the way is kept.
      furthest = std::max(furthest, std::fabs(picture->localPosition().x - restX));
    }
    Release();
    Frames(1);
    EXPECT_EQ(furthest > 5, c.shakes);
    EXPECT_LE(furthest, 10.001f);  // 10 units sideways at most
    EXPECT_NEAR(picture->localPosition().x, restX, 1e-3f);
    EXPECT_EQ(scale(), 1);  // never squashed
    EXPECT_EQ(clicks, 0);
  }
}

TEST_F(UIButtonTest, AnAttentionPulseSquashesEveryTwoPointTwoSecondsUntilSwitchedOff) {
  button->autoAnim = true;
  // The flag is set before the refresh, here and at the switch-off below, so that the refresh sees
  // the new value.
  button->RefreshButton();
  // Frames in which the picture is squashed below 0.95, over 6 s.
  std::vector<int> squashStarts;
  bool squashed = false;
  for (int frame = 1; frame <= 360; ++frame) {
    Frames(1);
    const bool now = scale() < 0.95f;
    // Only the frame in which the scale drops below the limit is stored, so a squash lasting
    // several frames counts once.
    if (now && !squashed) squashStarts.push_back(frame);
    squashed = now;
  }
  // Squashes begin just after 1 s, 3.2 s and 5.4 s.
  ASSERT_EQ(squashStarts.size(), 3u);
  // One second is 60 frames, and the scale needs a little longer to fall below 0.95. The gap of
  // 2.2 s is 132 frames, which puts the starts near 62, 194 and 326. A fourth would come near 458,
  // after the loop has ended.
  EXPECT_NEAR(squashStarts[0], 62, 2);
  EXPECT_NEAR(squashStarts[1] - squashStarts[0], 132, 2);
  EXPECT_NEAR(squashStarts[2] - squashStarts[1], 132, 2);

  button->autoAnim = false;
  button->RefreshButton();
  // 300 frames cover more than two gaps of 132, so a pulse that was still running would show up.
  const std::vector<float> after = Track(300);
  EXPECT_GT(*std::min_element(after.begin(), after.end()), 0.95f);  // no further pulse
  EXPECT_EQ(after.back(), 1);
}

TEST_F(UIButtonTest, APanelPopsOpenEachTimeItIsShown) {
  Node* panel = ui::Rect("Panel", canvasNode, ui::kCenter, {}, {600, 600})->node();
  panel->SetActive(false);
  panel->AddComponent<PopUpHelper>();
  for (int shown = 0; shown < 2; ++shown) {
    SCOPED_TRACE(shown);
    panel->SetActive(true);
    // No frame has run since the panel was shown, so the small starting scale must be set by the
    // showing itself.
    EXPECT_EQ(panel->localScale().x, 0.9f);
    float peak = 0;
    for (int i = 0; i < 15; ++i) {
      Frames(1);
      peak = std::max(peak, panel->localScale().x);
    }
    EXPECT_GT(peak, 1.0f);  // out-back
    EXPECT_EQ(panel->localScale().x, 1);
    panel->SetActive(false);
  }
}

}  // namespace
}  // namespace zz
