// The store's grid scrolls when it is taller than its viewport: wheel, drag, direction keys and
// the d-pad; a drag is never a touch; showing and scrolling the store allocate nothing a frame.
#include "screens/store_scroll_view.h"

#include "engine/render/ui/rect_transform.h"
#include "screens/store_test_support.h"
#include "support/alloc_counter.h"

#include <SDL.h>

namespace zz {
namespace {

class StoreScrollTest : public test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The real table's size: 44 balls, 11 rows of 4.
    Node::Destroy(parts.store->node());
    Frames(1);
    while (balls.balls.size() < 44) balls.balls.push_back(balls.balls[static_cast<size_t>(test::kCoins300)]);
    parts = BuildStorePanel(canvasNode, &balls);
    store = parts.store;
    Open();
  }
  StoreScrollView* scroll() const { return parts.scroll; }
  Rect viewport() const { return RectTransform::Of(scroll()->node())->screenRect(); }
  void Drag(float fromY, float toY, int steps) {
    const float x = viewport().x + viewport().width / 2;
    InputSystem::Get().InjectPointerDown(x, fromY);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      InputSystem::Get().InjectPointerMove(x, fromY + (toY - fromY) * i / steps);
      Frames(1);
    }
    InputSystem::Get().InjectPointerUp(x, toY);
    Frames(1);
  }
};

TEST_F(StoreScrollTest, TheWheelScrollsWithinTheGrid) {
  const float max = scroll()->maxOffset();
  EXPECT_NEAR(max, 11 * 245 - viewport().height, 0.5f);
  EXPECT_EQ(scroll()->offset(), 0);
  InputSystem::Get().InjectWheel(-1);  // towards the player: the rows below
  Frames(1);
  EXPECT_FLOAT_EQ(scroll()->offset(), StoreScrollView::kWheelStep);
  InputSystem::Get().InjectWheel(1);
  Frames(1);
  EXPECT_FLOAT_EQ(scroll()->offset(), 0);
  InputSystem::Get().InjectWheel(2);  // past the top
  Frames(1);
  EXPECT_FLOAT_EQ(scroll()->offset(), 0);
  InputSystem::Get().InjectWheel(-100);  // past the bottom
  Frames(1);
  EXPECT_FLOAT_EQ(scroll()->offset(), max);
  // The last row is in the viewport now.
  const Rect last = RectTransform::Of(tile(43))->screenRect();
  EXPECT_GE(last.y, viewport().y - 0.5f);
}

TEST_F(StoreScrollTest, ADragScrollsAndIsNotATouchOfATile) {
  const Rect v = viewport();
  // Screen y grows upwards: dragging up by 300 shows 300 more units below.
  Drag(v.y + 200, v.y + 500, 10);
  EXPECT_NEAR(scroll()->offset(), 300, 1);
  EXPECT_EQ(store->curNodeIndex, 0);  // no tile was touched
  Drag(v.y + 500, v.y + 200, 10);
  EXPECT_NEAR(scroll()->offset(), 0, 1);
  // A short, still press is a touch.
  Touch(5);
  EXPECT_EQ(store->curNodeIndex, 5);
  EXPECT_EQ(scroll()->offset(), 0);
}

TEST_F(StoreScrollTest, DirectionKeysAndTheDpadWalkTheTouchedTileAndKeepItInView) {
  struct Step {
    int key;  // an SDL key, or -1 - a d-pad button
    int index;
  };
  const std::vector<Step> steps = {{SDLK_RIGHT, 1}, {SDLK_DOWN, 5}, {SDLK_LEFT, 4}, {SDLK_UP, 0}, {SDLK_UP, 0},
                                   {SDLK_LEFT, 0}, {-1 - SDL_CONTROLLER_BUTTON_DPAD_DOWN, 4},
                                   {-1 - SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 5}};
  for (const Step& s : steps) {
    if (s.key >= 0) {
      InputSystem::Get().InjectKey(s.key, true);
      InputSystem::Get().InjectKey(s.key, false);
    } else {
      const auto button = static_cast<SDL_GameControllerButton>(-1 - s.key);
      InputSystem::Get().InjectGamepadButton(button, true);
      InputSystem::Get().InjectGamepadButton(button, false);
    }
    Frames(1);
    EXPECT_EQ(store->curNodeIndex, s.index);
  }
  // Held down to the last row: autorepeat walks on and the grid follows.
  for (int i = 0; i < 12; ++i) {
    InputSystem::Get().InjectKey(SDLK_DOWN, true, /*repeat=*/i > 0);
    Frames(1);
  }
  InputSystem::Get().InjectKey(SDLK_DOWN, false);
  Frames(1);
  EXPECT_EQ(store->curNodeIndex, 41);
  EXPECT_FLOAT_EQ(scroll()->offset(), scroll()->maxOffset());
  const Rect touched = RectTransform::Of(tile(41))->screenRect();
  EXPECT_GE(touched.y, viewport().y - 0.5f);
}

TEST_F(StoreScrollTest, ShowingAndScrollingTheStoreAllocateNothingAFrame) {
  store->node()->SetActive(false);
  Frames(2);
  store->node()->SetActive(true);
  Frames(30);  // shown: tiles drawn, the buttons set
  const Rect v = viewport();
  const float x = v.x + v.width / 2;
  // Warm every path once.
  InputSystem::Get().InjectWheel(-1);
  Frames(1);
  InputSystem::Get().InjectWheel(1);
  Frames(1);
  Drag(v.y + 200, v.y + 400, 5);
  Drag(v.y + 400, v.y + 200, 5);
  {
    test::CountAllocations allocations;
    Frames(60);
    for (int i = 0; i < 20; ++i) {
      InputSystem::Get().InjectWheel(i < 10 ? -0.5f : 0.5f);
      Frames(1);
    }
    InputSystem::Get().InjectPointerDown(x, v.y + 200);
    Frames(1);
    for (int i = 1; i <= 30; ++i) {
      InputSystem::Get().InjectPointerMove(x, v.y + 200 + i * 15);
      Frames(1);
    }
    InputSystem::Get().InjectPointerUp(x, v.y + 650);
    Frames(1);
    EXPECT_EQ(allocations.count(), 0u);
  }
  EXPECT_GT(scroll()->offset(), 0);
}

}  // namespace
}  // namespace zz
