// RectTransform: rectangles laid out by anchors, pivot, size and anchored position.
#include "engine/render/ui/ui_fixture.h"

#include <array>
#include <functional>
#include <string>

namespace zz {
namespace {

using RectTransformTest = test::UiFixture;

// Compares within a thousandth, since the layout works in floats and may round.
void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// The anchor is the point (540, 0) and the pivot is the centre, so the left edge is 540 - 200 =
// 340 and the bottom 300 - 60 = 240. rect() gives the same box measured from the pivot.
TEST_F(RectTransformTest, TutorialAButtonAnchoredToTheBottomCentre) {
  RectTransform* play = RectTransform::Create("Play", canvasNode);
  play->SetAnchors({0.5f, 0}, {0.5f, 0});
  play->SetSizeDelta({400, 120});
  play->SetAnchoredPosition({0, 300});  // its centre 300 above the bottom edge
  ExpectRect(play->screenRect(), {340, 240, 400, 120});
  ExpectRect(play->rect(), {-200, -60, 400, 120});
  EXPECT_EQ(play->anchoredPosition(), Vec2(0, 300));
}

struct LayoutCase {
  const char* name;
  // sizeDelta is added to the span between the anchors, so it is the size itself only where they
  // meet. anchoredPosition is the way from the anchors to the pivot.
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect screen;  // expected, pixels
};

// Stretched with margins: 1080 - 100 = 980 wide and 1920 - 200 = 1720 tall. Off-centre pivot: the
// pivot sits at (540, 960), so left is 540 - 0.25 x 200 = 490 and bottom 960 - 1 x 100 = 860.
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910, 200, 100}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {970, 1850, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {50, 100, 980, 1720}},
      {"band across, pivot at its foot", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 100}, {0, 30}, {0, 990, 1080, 100}},
      {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {200, 100}, {0, 0}, {490, 860, 200, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = RectTransform::Create(c.name, canvasNode);
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    ExpectRect(rt->screenRect(), c.screen);
    EXPECT_TRUE(rt->ContainsScreenPoint(c.screen.center()));
    EXPECT_FALSE(rt->ContainsScreenPoint({c.screen.xMax() + 1, c.screen.yMax()}));
  }
}

// The panel's top left corner is (440, 1010), so the icon's pivot lands at (445, 1005) and its
// bottom at 995. At half scale the corner is (220, 505) and the 5 unit offset 2.5 pixels, which
// gives 222.5 and 502.5 - 5 = 497.5.
TEST_F(RectTransformTest, ChildrenLayOutInTheirParentAndFollowItsScale) {
  RectTransform* panel = test::UiFixture::Box("Panel", canvasNode, {0, 0}, {200, 100});
  RectTransform* icon = RectTransform::Create("Icon", panel->node());
  icon->SetAnchors({0, 1}, {0, 1});
  icon->SetPivot({0, 1});
  icon->SetSizeDelta({20, 10});
  icon->SetAnchoredPosition({5, -5});
  ExpectRect(icon->screenRect(), {445, 995, 20, 10});
  // A half-size screen halves the canvas scale; canvas units stay, pixels halve.
  Screen::SetSize(540, 960);
  canvas->Refresh();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  ExpectRect(icon->screenRect(), {222.5f, 497.5f, 10, 5});
  EXPECT_EQ(icon->anchoredPosition(), Vec2(5, -5));
}

TEST_F(RectTransformTest, ResizingAParentKeepsTheAnchoredPositionsBelowIt) {
  RectTransform* panel = test::UiFixture::Box("Panel", canvasNode, {0, 0}, {400, 400});
  RectTransform* fill = RectTransform::Create("Fill", panel->node());
  fill->SetAnchors({0, 0}, {1, 1});
  fill->SetSizeDelta({-20, -20});
  RectTransform* corner = RectTransform::Create("Corner", fill->node());
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetSizeDelta({10, 10});
  corner->SetAnchoredPosition({-5, -5});
  // The panel now spans 240 to 840 and 860 to 1060. Fill follows 10 inside each edge, and Corner's
  // node must move from local (185, 185) to (285, 85) for its anchored position to stay (-5, -5).
  panel->SetSizeDelta({600, 200});
  ExpectRect(fill->screenRect(), {250, 870, 580, 180});
  ExpectRect(corner->screenRect(), {820, 1040, 10, 10});
  EXPECT_EQ(corner->anchoredPosition(), Vec2(-5, -5));
}

TEST_F(RectTransformTest, ARectangleFollowsItsParentWhenRectTransformsComeGoOrMove) {
  Node* holder = Node::Create("Holder", canvasNode);  // no RectTransform yet: a rectangle of size 0
  RectTransform* fill = RectTransform::Create("Fill", holder);
  fill->SetAnchors({0, 0}, {1, 1});
  ExpectRect(fill->rect(), {0, 0, 0, 0});
  // Fill was read before its parent had a RectTransform, so adding one must make it work out its
  // rectangle anew.
  RectTransform* held = holder->AddComponent<RectTransform>();
  held->SetSizeDelta({200, 100});
  ExpectRect(fill->rect(), {-100, -50, 200, 100});
  // Moved under another rectangle, it stretches over that one.
  RectTransform* wide = test::UiFixture::Box("Wide", canvasNode, {0, 0}, {600, 40});
  fill->node()->SetParent(wide->node(), false);
  ExpectRect(fill->rect(), {-300, -20, 600, 40});
  fill->node()->SetParent(holder, false);
  ExpectRect(fill->rect(), {-100, -50, 200, 100});
  // The parent's RectTransform destroyed: back to nothing to stretch over.
  Node::Destroy(held);
  Frame();
  ExpectRect(fill->rect(), {0, 0, 0, 0});
}

// Rectangles read (and so kept) before each change of a rectangle above them, compared with the
// same chain made afresh after it.
TEST_F(RectTransformTest, AKeptRectangleFollowsEveryChangeAbove) {
  struct Shape {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta;
  };
  Shape shapes[3] = {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}},
                     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}},
                     {{0, 0.5f}, {1, 0.5f}, {0.25f, 0}, {0, 30}}};
  // Reads shapes at the time of the call, so a chain made after a step has the values that step
  // wrote.
  const auto make = [&](Node* root) {
    std::array<RectTransform*, 3> chain{};
    Node* parent = root;
    for (int i = 0; i < 3; ++i) {
      chain[i] = RectTransform::Create("Level" + std::to_string(i), parent);
      chain[i]->SetAnchors(shapes[i].anchorMin, shapes[i].anchorMax);
      chain[i]->SetPivot(shapes[i].pivot);
      chain[i]->SetSizeDelta(shapes[i].sizeDelta);
      parent = chain[i]->node();
    }
    return chain;
  };
  const std::array<RectTransform*, 3> kept = make(canvasNode);
  struct Step {
    const char* change;
    std::function<void()> apply;
  };
  // Each step that changes a shape writes the same value into shapes, or the fresh chain would be
  // built from old numbers. After SetSize the sizeDelta is read back from kept[1]. The steps add
  // up, each starting from the last.
  const Step steps[] = {
      {"the top resized", [&] { kept[0]->SetSizeDelta(shapes[0].sizeDelta = {640, 100}); }},
      {"the middle's anchors", [&] { kept[1]->SetAnchors(shapes[1].anchorMin = {0.25f, 0}, shapes[1].anchorMax = {1, 0.5f}); }},
      {"the top's pivot", [&] { kept[0]->SetPivot(shapes[0].pivot = {0, 1}); }},
      {"the middle's size", [&] { kept[1]->SetSize({300, 90}); shapes[1].sizeDelta = kept[1]->sizeDelta(); }},
      {"the screen, and so the canvas", [&] { Screen::SetSize(720, 1280); canvas->Refresh(); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.change);
    // The results are dropped on purpose: reading is what stores a rectangle that the step could
    // leave stale.
    for (RectTransform* rt : kept) rt->rect();
    s.apply();
    Node* fresh = Node::Create("Fresh", canvasNode);
    // Stretched over the canvas, Fresh gives its chain a parent of the same size as the kept chain
    // has.
    fresh->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});  // as wide as the canvas
    const std::array<RectTransform*, 3> made = make(fresh);
    for (int i = 0; i < 3; ++i) ExpectRect(kept[i]->rect(), made[i]->rect());
    Node::Destroy(fresh);
    Frame();
  }
}

TEST_F(RectTransformTest, TheNodesPositionIsTheTruthOfTheAnchoredPosition) {
  RectTransform* marker = test::UiFixture::Box("Marker", canvasNode, {-250, 0}, {40, 40});
  EXPECT_EQ(marker->node()->localPosition(), Vec3(-250, 0, 0));
  // Moving the node (as a tween does) moves the anchored position with it.
  marker->node()->SetLocalPosition({125, 0, 0});
  EXPECT_EQ(marker->anchoredPosition(), Vec2(125, 0));
  // World positions of UI nodes are screen pixels.
  marker->node()->SetPosition({100, 200, 0});
  EXPECT_EQ(marker->screenRect().center(), Vec2(100, 200));
}

TEST_F(RectTransformTest, HitTestsSurviveAFlatZScaleButNotAFlatXScale) {
  RectTransform* b = test::UiFixture::Box("B", canvasNode, {0, 0}, {100, 100});
  // A zero z scale makes the matrix singular, yet x and y still map back to one point in the
  // plane. A zero x scale squeezes the rectangle to a line, and there is no way back to a local
  // point.
  b->node()->SetLocalScale({1, 1, 0});  // what a squashed button is reset to
  EXPECT_TRUE(b->ContainsScreenPoint({540, 960}));
  b->node()->SetLocalScale({0, 1, 1});
  Vec2 local;
  EXPECT_FALSE(b->ScreenPointToLocal({540, 960}, local));
  EXPECT_FALSE(b->ContainsScreenPoint({540, 960}));
  b->node()->SetLocalScale({1, 1, 1});
  b->node()->SetLocalEulerAngles({0, 0, 90});
  b->SetSizeDelta({200, 20});  // turned upright: 20 wide, 200 tall on screen
  // Turned, it spans 530 to 550 across and 860 to 1060 up. Unturned it would span 440 to 640 and
  // 950 to 970, and both answers would be the other way round.
  EXPECT_TRUE(b->ContainsScreenPoint({540, 1050}));
  EXPECT_FALSE(b->ContainsScreenPoint({620, 960}));
}

}  // namespace
}  // namespace zz
