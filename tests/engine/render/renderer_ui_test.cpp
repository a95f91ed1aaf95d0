// The UI as drawn: images in their rectangles with colour, slices, bar and pie fills and
// materials; labels; canvases in order and hierarchy order.
#include "engine/render/material.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "renderer_fixture.h"

namespace zz {
namespace {

using test::SameColor;

// A canvas with one canvas unit per pixel on the 100 x 200 screen; its centre is (50, 100).
class RendererUiTest : public test::RendererFixture {
 protected:
  // The base SetUp comes first because MakeCanvas builds nodes in the scene it prepares. The
  // default canvas takes order 0, so a test can place others on either side of it.
  void SetUp() override {
    RendererFixture::SetUp();
    canvas = MakeCanvas("Canvas", 0);
  }
  // The reference resolution equals the screen size, which gives a scale of one and lets
  // CanvasPixel convert units to pixels without a factor.
  Canvas* MakeCanvas(const char* name, int order) {
    Node* n = Node::Create(name);
    Canvas* c = n->AddComponent<Canvas>();
    c->referenceResolution = {kWidth, kHeight};
    c->sortingOrder = order;
    c->Refresh();
    return c;
  }
  // An image of `size` centred `at` canvas units from the canvas's centre.
  Image* MakeImage(const char* name, Vec2 at, Vec2 size, Color color, std::string_view picture = {},
                   Node* parent = nullptr) {
    RectTransform* rt = RectTransform::Create(name, parent ? parent : canvas->node());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    Image* img = rt->node()->AddComponent<Image>();
    img->color = color;
    // With no picture name the sprite stays null, and the image is drawn as a plain rectangle in
    // its colour.
    img->sprite = picture.empty() ? nullptr : library.FindSprite(picture);
    return img;
  }
  // The pixel at canvas units (x, y) from the canvas's centre, y up.
  uint32_t CanvasPixel(float x, float y) const {
    // Pixel rows count downwards, so y is subtracted: canvas point (0, -50) is read at pixel (50,
    // 150).
    return target->PixelAt(static_cast<int>(50 + x), static_cast<int>(100 - y));
  }
  Canvas* canvas = nullptr;
};

TEST_F(RendererUiTest, TutorialAnImageFillsItsRectangleInItsColour) {
  MakeImage("Button", {0, -50}, {60, 20}, {0, 1, 0, 1});
  Draw();
  EXPECT_TRUE(SameColor(CanvasPixel(0, -50), {0, 1, 0}));
  // The 60-unit width spans -30 to 30, so this point lies two units inside the left edge and the
  // next one two units outside it.
  EXPECT_TRUE(SameColor(CanvasPixel(-28, -50), {0, 1, 0}));
  EXPECT_TRUE(SameColor(CanvasPixel(-32, -50), kBackground));
  EXPECT_EQ(renderer->stats().canvases, 1);
  EXPECT_EQ(renderer->stats().uiItems, 1);
}

// In an 80-unit image filled by half, each half is 40 units deep, so points 20 units from the
// centre lie in the middle of the filled and the empty half.
struct BarCase {
  const char* name;
  FillMethod method;
  int origin;
  Vec2 filled, empty;  // canvas units from the image's centre
};

TEST_F(RendererUiTest, BarFillsShowTheirAmountFromTheirOrigin) {
  const BarCase cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, {-20, 0}, {20, 0}},
      {"horizontal from the right", FillMethod::Horizontal, 1, {20, 0}, {-20, 0}},
      {"vertical from the bottom", FillMethod::Vertical, 0, {0, -20}, {0, 20}},
      {"vertical from the top", FillMethod::Vertical, 1, {0, 20}, {0, -20}},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image* img = MakeImage("Bar", {0, 0}, {80, 80}, {1, 1, 0, 1}, "white");
    img->type = ImageType::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->SetFillAmount(0.5f);
    Draw();
    EXPECT_TRUE(SameColor(CanvasPixel(c.filled.x, c.filled.y), {1, 1, 0}));
    EXPECT_TRUE(SameColor(CanvasPixel(c.empty.x, c.empty.y), kBackground));
    Node::Destroy(img->node());
    // The frame after Destroy lets the node go before the next case. A bar left behind would
    // colour the very half that the following case expects to be empty.
    Engine::Get().RunFrames(1);
  }
}

TEST_F(RendererUiTest, TheCountdownRingEmptiesClockwiseFromTheTop) {
  Image* ring = MakeImage("Ring", {0, 0}, {80, 80}, Color::White(), "white");
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  // Origin 2 starts the pie at the top. With a quarter left, only the top-right point of the three
  // sampled is still white.
  ring->fillOrigin = 2;
  ring->SetFillAmount(0.25f);
  Draw();
  EXPECT_TRUE(SameColor(CanvasPixel(20, 20), {1, 1, 1}));  // top-right quarter
  EXPECT_TRUE(SameColor(CanvasPixel(-20, 20), kBackground));
  EXPECT_TRUE(SameColor(CanvasPixel(20, -20), kBackground));
}

TEST_F(RendererUiTest, SlicedImagesKeepTheirBordersInCanvasUnits) {
  // The frame has eight pixels per unit: its two-pixel border is 25 canvas units.
  Image* img = MakeImage("Panel", {0, 0}, {90, 60}, Color::White(), "frame");
  img->type = ImageType::Sliced;
  Draw();
  // The left border runs from -45 to -20, so -25 is still in the black frame and -15 below is in
  // the white middle. Vertically the two borders take 50 of the 60 units and fit unsqueezed; the
  // top one reaches from 30 down to 5, which includes 10.
  EXPECT_TRUE(SameColor(CanvasPixel(-45 + 20, 0), {0, 0, 0}));
  EXPECT_TRUE(SameColor(CanvasPixel(-45 + 30, 0), {1, 1, 1}));
  EXPECT_TRUE(SameColor(CanvasPixel(0, 30 - 20), {0, 0, 0}));
}

TEST_F(RendererUiTest, TwoColorAndBackgroundMaterialsWorkOnImagesToo) {
  Material duo("TwoColor");
  duo.SetColor("_BlackColor", {1, 0, 0, 1});
  duo.SetColor("_WhiteColor", {0, 1, 0, 1});
  // The image refers to the material by address, so the material has to outlive the Draw call.
  MakeImage("Chest", {0, 40}, {40, 40}, Color::White(), "duo")->material = &duo;
  Material bg("Background");
  bg.SetMainColor({1, 1, 1, 1});
  bg.SetColor("_BottomColor", {0, 0, 0, 1});
  MakeImage("Back", {0, -50}, {100, 40}, Color::White())->material = &bg;
  Draw();
  EXPECT_TRUE(SameColor(CanvasPixel(0, 40), {1, 0, 0}));
  EXPECT_TRUE(SameColor(CanvasPixel(-19, 40), {0, 1, 0}));
  // The image spans -70 to -30, and these samples sit one unit inside each end. The blend has
  // already moved slightly from the end colour there, hence the explicit tolerance.
  EXPECT_TRUE(SameColor(CanvasPixel(0, -31), {1, 1, 1}, 16));
  EXPECT_TRUE(SameColor(CanvasPixel(0, -69), {0, 0, 0}, 16));
}

struct WipeCase {
  const char* name;
  float close;
  bool topCovered, bottomCovered;
};

TEST_F(RendererUiTest, TheCoverWipesDownFromOpenToClosed) {
  const WipeCase cases[] = {
      {"open", 0, false, false},
      {"half way", 0.5f, true, false},
      {"closed", 1, true, true},
  };
  Material cover("GlobalSplash");
  MakeImage("Cover", {0, 0}, {100, 200}, {0, 0, 0, 1})->material = &cover;
  for (const WipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same image and material serve all three cases, so each Draw has to pick up the new
    // value.
    cover.SetFloat("_Close", c.close);
    Draw();
    // Comparing with a bool also checks the uncovered state, which works only because the
    // background is not black. The samples lie five units from the top and bottom edges.
    EXPECT_EQ(SameColor(CanvasPixel(0, 95), {0, 0, 0}), c.topCovered);
    EXPECT_EQ(SameColor(CanvasPixel(0, -95), {0, 0, 0}), c.bottomCovered);
  }
}

TEST_F(RendererUiTest, LaterSiblingsAndHigherCanvasesAreOnTopAndHiddenNodesAreSkipped) {
  MakeImage("Under", {0, 0}, {40, 40}, {1, 0, 0, 1});
  MakeImage("Over", {0, 0}, {40, 40}, {0, 1, 0, 1});
  // As the last sibling this image would hide the green one if inactive nodes were drawn.
  Image* hidden = MakeImage("Hidden", {0, 0}, {40, 40}, {1, 0, 1, 1});
  hidden->node()->SetActive(false);
  Canvas* popup = MakeCanvas("Popup", 5);
  MakeImage("Popup", {30, 60}, {20, 20}, {0, 0, 1, 1}, {}, popup->node());
  // Created last but with the lowest order, so sorting by creation would wrongly put its yellow
  // over the blue popup.
  Canvas* behind = MakeCanvas("Behind", -5);
  MakeImage("Behind", {30, 60}, {20, 20}, {1, 1, 0, 1}, {}, behind->node());
  Draw();
  EXPECT_TRUE(SameColor(CanvasPixel(0, 0), {0, 1, 0}));
  EXPECT_TRUE(SameColor(CanvasPixel(30, 60), {0, 0, 1}));
  EXPECT_EQ(renderer->stats().canvases, 3);
}

TEST_F(RendererUiTest, LabelsSitInTheirRectangleByTheirAlignment) {
  if (!renderer->fonts().available()) GTEST_SKIP() << "no font installed";
  auto label = [&](const char* name, TextAnchor alignment) {
    RectTransform* rt = RectTransform::Create(name, canvas->node());
    rt->SetSizeDelta({100, 40});
    rt->SetAnchoredPosition({0, 0});
    Text* t = rt->node()->AddComponent<Text>();
    t->SetText("III");
    t->fontSize = 30;
    t->alignment = alignment;
    t->color = {1, 1, 0, 1};
    return t;
  };
  Text* t = label("Left", TextAnchor::MiddleLeft);
  Draw();
  Vec2 left;
  ASSERT_TRUE(Centroid({1, 1, 0}, left));
  // Only the alignment changes on the same label, so the centroid must move from the left part of
  // the 100-pixel screen to the right part.
  t->alignment = TextAnchor::MiddleRight;
  Draw();
  Vec2 right;
  ASSERT_TRUE(Centroid({1, 1, 0}, right));
  EXPECT_LT(left.x, 30);
  EXPECT_GT(right.x, 70);
  EXPECT_NEAR(left.y, 100, 8);
  t->color = {0, 1, 1, 1};  // a new colour reuses the rendered text
  // The count is read after the colour change but before Draw, so a rendering caused by the new
  // colour would show up in the comparison.
  const int renders = renderer->texts().renders();
  Draw();
  EXPECT_EQ(renderer->texts().renders(), renders);
  EXPECT_TRUE(Centroid({0, 1, 1}, right));
}

}  // namespace
}  // namespace zz
