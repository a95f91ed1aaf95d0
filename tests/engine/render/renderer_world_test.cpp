// The world as drawn: sprites with tint, sorting, flips, slices, repeats and materials; the
// camera's mapping and letterboxing; what is skipped; bodies drawn between physics steps.
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui/canvas.h"
#include "renderer_fixture.h"

namespace zz {
namespace {

using test::SameColor;

class RendererWorldTest : public test::RendererFixture {
 protected:
  // A background sprite `size` units big with the material `bg`: red at its top, blue at its
  // bottom.
  SpriteRenderer* MakeBackground(Vec2 size) {
    bg.SetMainColor({1, 0, 0, 1});
    bg.SetColor("_BottomColor", {0, 0, 1, 1});
    SpriteRenderer* sr = MakeSprite("Background", {0, 0}, "");
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->size = size;
    sr->material = &bg;
    return sr;
  }

  // `count` yellow sparks two units across that stand still where they were emitted.
  void EmitStillSparks(int count) {
    ParticleEmitter* pe = Node::Create("Sparks")->AddComponent<ParticleEmitter>();
    pe->settings.speed = 0;
    pe->settings.size = 2;
    pe->settings.startColor = {1, 1, 0, 1};
    pe->settings.rate = 0;
    pe->Emit(count);
  }

  Material bg{"Background"};
};

TEST_F(RendererWorldTest, TutorialATintedSpriteShowsWhereTheCameraSeesIt) {
  // One world unit is ten pixels; the white picture is one unit across.
  MakeSprite("Coin", {2, 3}, "white", {1, 0.8f, 0.2f, 1});
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(2, 3), {1, 0.8f, 0.2f}));
  EXPECT_TRUE(SameColor(WorldPixel(3, 3), kBackground));  // beyond its right edge
  EXPECT_TRUE(SameColor(Pixel(1, 1), kBackground));       // the camera's clear colour
  EXPECT_GT(renderer->stats().draw.drawCalls, 0);
}

TEST_F(RendererWorldTest, CameraPositionAndSizeMoveAndScaleTheView) {
  MakeSprite("Mark", {5, 5}, "white", {0, 1, 0, 1});
  camera->node()->SetPosition({5, 5, -10});
  camera->orthographicSize = 5;  // twenty pixels per unit now
  Draw();
  EXPECT_TRUE(SameColor(Pixel(50, 100), {0, 1, 0}));
  EXPECT_TRUE(SameColor(Pixel(59, 100), {0, 1, 0}));  // half a unit is ten pixels
  EXPECT_TRUE(SameColor(Pixel(62, 100), kBackground));
}

struct OrderCase {
  const char* name;
  int firstOrder, secondOrder;
  Color top;
};

TEST_F(RendererWorldTest, HigherSortingOrderDrawsOnTopAndTiesKeepTreeOrder) {
  const OrderCase cases[] = {
      {"later in the tree wins a tie", 0, 0, {0, 0, 1}},
      {"higher order wins though made first", 5, 1, {1, 0, 0}},
      {"negative orders go below", -3, -2, {0, 0, 1}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteRenderer* red = MakeSprite("Red", {0, 0}, "white", {1, 0, 0, 1}, c.firstOrder);
    SpriteRenderer* blue = MakeSprite("Blue", {0, 0}, "white", {0, 0, 1, 1}, c.secondOrder);
    Draw();
    EXPECT_TRUE(SameColor(WorldPixel(0, 0), c.top));
    Node::Destroy(red->node());
    Node::Destroy(blue->node());
    Engine::Get().RunFrames(1);
  }
}

TEST_F(RendererWorldTest, FlipsMirrorThePictureAndRotationTurnsIt) {
  SpriteRenderer* plain = MakeSprite("Plain", {-2, 0}, "split");
  SpriteRenderer* flipped = MakeSprite("Flipped", {2, 0}, "split");
  flipped->flipX = true;
  SpriteRenderer* turned = MakeSprite("Turned", {0, 4}, "split");
  turned->node()->SetLocalEulerAngles({0, 0, 90});  // left half now at the bottom
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(-2.3f, 0), {1, 0, 0}));
  EXPECT_TRUE(SameColor(WorldPixel(1.7f, 0), {0, 0, 1}));
  EXPECT_TRUE(SameColor(WorldPixel(2.3f, 0), {1, 0, 0}));
  EXPECT_TRUE(SameColor(WorldPixel(0, 3.7f), {1, 0, 0}));
  EXPECT_TRUE(SameColor(WorldPixel(0, 4.3f), {0, 0, 1}));
  (void)plain;
}

TEST_F(RendererWorldTest, SlicedSpritesKeepTheirBordersAtAnySize) {
  SpriteRenderer* sr = MakeSprite("Panel", {0, 0}, "frame");
  sr->drawMode = SpriteDrawMode::Sliced;
  sr->size = {8, 4};  // the borders stay 2 / 8 of a unit: 2.5 pixels
  Draw();
  EXPECT_TRUE(SameColor(Pixel(50 - 40 + 1, 100), {0, 0, 0}));  // inside the left border
  EXPECT_TRUE(SameColor(Pixel(50 - 40 + 5, 100), {1, 1, 1}));  // already the middle
  EXPECT_TRUE(SameColor(Pixel(50, 100 - 20 + 1), {0, 0, 0}));  // the top border
  EXPECT_TRUE(SameColor(Pixel(50, 100), {1, 1, 1}));
}

TEST_F(RendererWorldTest, TiledSpritesRepeatTheMaterialTextureScaleTimes) {
  Material m("Sprite", "Finish");
  m.SetMainTexture(library.FindTexture("stripe"));
  m.SetMainTextureScale({4, 1});
  SpriteRenderer* sr = MakeSprite("Finish", {0, 0}, "stripe");
  sr->drawMode = SpriteDrawMode::Tiled;
  sr->size = {8, 1};
  sr->material = &m;
  Draw();
  // Four copies of two units: black then white in each.
  for (int copy = 0; copy < 4; ++copy) {
    SCOPED_TRACE(copy);
    const float left = -4.0f + 2.0f * static_cast<float>(copy);
    EXPECT_TRUE(SameColor(WorldPixel(left + 0.5f, 0), {0, 0, 0}));
    EXPECT_TRUE(SameColor(WorldPixel(left + 1.5f, 0), {1, 1, 1}));
  }
  sr->material = nullptr;  // without a material texture the sprite repeats at its own size
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(-3.75f, 0), {0, 0, 0}));
  EXPECT_TRUE(SameColor(WorldPixel(-3.25f, 0), {1, 1, 1}));
  EXPECT_TRUE(SameColor(WorldPixel(-2.75f, 0), {0, 0, 0}));
}

TEST_F(RendererWorldTest, TwoColorMaterialTintsTheDarkLayerUnderTheLightOne) {
  Material duo("TwoColor");
  duo.SetColor("_BlackColor", {1, 0, 0, 1});
  duo.SetColor("_WhiteColor", {0, 1, 0, 1});
  SpriteRenderer* sr = MakeSprite("Cannon", {0, 0}, "duo");
  sr->drawMode = SpriteDrawMode::Sliced;
  sr->size = {4, 4};
  sr->material = &duo;
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {1, 0, 0}));       // only the dark layer
  EXPECT_TRUE(SameColor(WorldPixel(-1.95f, 0), {0, 1, 0}));  // the light ring over it
}

TEST_F(RendererWorldTest, BackgroundMaterialRunsFromItsColourDownToTheBottomColourAndFlashesLighter) {
  MakeBackground({10, 20});
  Draw();
  EXPECT_TRUE(SameColor(Pixel(50, 1), {1, 0, 0}, 8));
  EXPECT_TRUE(SameColor(Pixel(50, 198), {0, 0, 1}, 8));
  EXPECT_TRUE(SameColor(Pixel(50, 100), {0.5f, 0, 0.5f}, 8));
  bg.SetFloat("_Flash", 1);  // a hit brightens it 35 % of the way to white
  Draw();
  EXPECT_TRUE(SameColor(Pixel(50, 100), {0.675f, 0.35f, 0.675f}, 8));
}

TEST_F(RendererWorldTest, ABackgroundFarLargerThanTheViewShowsItsMiddlePart) {
  // The view sees 10 x 20 of it: 0.4 ... 0.6 of the way down.
  MakeBackground({100, 100});
  BackdropCache& cache = renderer->backdrops();
  Draw();
  EXPECT_TRUE(SameColor(Pixel(50, 0), {0.6f, 0, 0.4f}, 8));
  EXPECT_TRUE(SameColor(Pixel(50, 199), {0.4f, 0, 0.6f}, 8));
  EXPECT_TRUE(SameColor(Pixel(0, 100), {0.5f, 0, 0.5f}, 8));
  // Composed at the view's size into the texture the first frame made for it.
  EXPECT_EQ(cache.texturesMade(), 1);
  Draw();
  Draw();
  EXPECT_EQ(cache.composes(), 1);
  EXPECT_EQ(cache.texturesMade(), 1);
  EXPECT_TRUE(SameColor(Pixel(50, 0), {0.6f, 0, 0.4f}, 8));
}

TEST_F(RendererWorldTest, AStillBackgroundIsComposedOnceAndAgainWhenItChangesAndAMovingOneIsCopiedFromIt) {
  MakeBackground({10, 20});
  MakeSprite("Ball", {0, 0}, "white", {0, 1, 0, 1}, 1);
  BackdropCache& cache = renderer->backdrops();
  Draw();
  // Composed in the frame (a surface of ours), it is composed the first time it shows.
  EXPECT_EQ(cache.composes(), 1);
  EXPECT_TRUE(SameColor(Pixel(50, 1), {1, 0, 0}, 8));
  Draw();
  Draw();
  EXPECT_EQ(cache.composes(), 1);
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {0, 1, 0}));  // what is above it still shows
  for (float flash : {1.0f, 0.5f, 0.0f}) {  // a flash fading out lights the copy, not a new compose
    bg.SetFloat("_Flash", flash);
    Draw();
    const float k = 0.35f * flash;
    EXPECT_TRUE(SameColor(Pixel(50, 1), {1, k, k}, 8)) << flash;
  }
  EXPECT_EQ(cache.composes(), 1);
  bg.SetColor("_BottomColor", {0, 1, 0, 1});
  Draw();
  EXPECT_EQ(cache.composes(), 2);
  Draw();
  EXPECT_EQ(cache.composes(), 2);
  EXPECT_TRUE(SameColor(Pixel(50, 198), {0, 1, 0}, 8));
  // Moving every frame within what was composed: copied from it, never composed anew.
  for (int i = 1; i <= 5; ++i) {
    camera->node()->SetPosition({0.2f * static_cast<float>(i), 0, -10});
    Draw();
  }
  EXPECT_EQ(cache.composes(), 2);
  EXPECT_TRUE(SameColor(Pixel(95, 100), kBackground));  // the camera's clear beside it
  EXPECT_TRUE(SameColor(Pixel(50, 198), {0, 1, 0}, 8));
  Draw();  // still again: copied from what was composed until it stays so
  EXPECT_EQ(cache.composes(), 2);
  Draw();
  EXPECT_EQ(cache.composes(), 3);
}

TEST_F(RendererWorldTest, AZoomingBackgroundIsComposedOnceWiderAndStretchedUntilTheZoomLeavesIt) {
  MakeBackground({10, 30});
  BackdropCache& cache = renderer->backdrops();
  // The view sees `size` units above and below the middle of the 30 units: the top row's red.
  auto expectEdges = [&](float size) {
    const float top = 0.5f + size / 30;
    EXPECT_TRUE(SameColor(Pixel(50, 0), {top, 0, 1 - top}, 8)) << size;
    EXPECT_TRUE(SameColor(Pixel(50, 199), {1 - top, 0, top}, 8)) << size;
    EXPECT_TRUE(SameColor(Pixel(50, 100), {0.5f, 0, 0.5f}, 8)) << size;
  };
  camera->orthographicSize = 10.5f;
  Draw();
  Draw();
  ASSERT_EQ(cache.composes(), 1);
  const struct {
    float size;
    int composes;  // after the frame
  } frames[] = {
      {11, 2},    // moved: composed once over a wider part
      {11.5f, 2}, {12, 2}, {12.5f, 2}, {13, 2},  // within it: stretched copies
      {14.5f, 3},  // beyond it: composed wider again
      {14.5f, 3},  // still for a frame (a turn of an elastic zoom): copied from it
      {14.5f, 4},  // still again: composed at its own size
      {14.5f, 4},
  };
  for (const auto& f : frames) {
    camera->orthographicSize = f.size;
    Draw();
    EXPECT_EQ(cache.composes(), f.composes) << f.size;
    expectEdges(f.size);
  }
}

TEST_F(RendererWorldTest, ABackgroundIsComposedInTheFrameWhereItShowsAndItsCopyShowsThatFrameExactly) {
  // A tile of soft alpha over the gradient: its blend shows in every pixel.
  AddPicture("soft", 8, 8, 8, [](int x, int y) {
    return Color(static_cast<float>(x) / 7, 1 - static_cast<float>(y) / 7, 0.5f, 0.15f + 0.1f * static_cast<float>(x));
  });
  renderer->SetLibrary(&library);
  const Texture tile{"soft", 8, 8, TextureWrap::Repeat};
  MakeBackground({10, 20});
  bg.SetTexture("_TileTex", &tile);
  bg.SetTextureScale("_TileTex", {1.5f, 1.5f});
  MakeSprite("Ball", {0, 0}, "white", {0, 1, 0, 1}, 1);
  BackdropCache& cache = renderer->backdrops();
  auto frame = [&] {
    std::vector<uint32_t> px;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) px.push_back(Pixel(x, y));
    return px;
  };
  struct Case {
    const char* shows;
    float cameraX;
  };
  const Case cases[] = {
      {"filling the view", 0},
      {"its left edge inside the view, the camera's clear beside it", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    camera->node()->SetPosition({-c.cameraX, 0, -10});
    const int composes = cache.composes();
    for (int i = 0; i < 4 && cache.composes() == composes; ++i) Draw();
    ASSERT_EQ(cache.composes(), composes + 1);
    EXPECT_TRUE(cache.composedInFrame());
    const std::vector<uint32_t> composed = frame();
    Draw();  // from its texture
    EXPECT_EQ(cache.composes(), composes + 1);
    EXPECT_EQ(frame(), composed);
    EXPECT_TRUE(SameColor(WorldPixel(c.cameraX, 0), {0, 1, 0}));  // what is above it still shows
    if (c.cameraX > 0) {
      EXPECT_TRUE(SameColor(Pixel(5, 100), kBackground));
    }
  }
}

TEST_F(RendererWorldTest, ASecondStillBackgroundInTheFrameIsDrawnDirectlyAndTheFirstKeepsItsCopy) {
  // Two opaque backgrounds side by side: red over blue on the left, green over white on the right.
  Material left("Background"), right("Background");
  left.SetMainColor({1, 0, 0, 1});
  left.SetColor("_BottomColor", {0, 0, 1, 1});
  right.SetMainColor({0, 1, 0, 1});
  right.SetColor("_BottomColor", {1, 1, 1, 1});
  for (auto [material, x] : {std::pair{&left, -2.5f}, std::pair{&right, 2.5f}}) {
    SpriteRenderer* sr = MakeSprite("Background", {x, 0}, "");
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->size = {5, 20};
    sr->material = material;
  }
  BackdropCache& cache = renderer->backdrops();
  for (int frame = 0; frame < 4; ++frame) {
    Draw();
    // One composed the first time they show, not both, nor again in any frame after.
    EXPECT_EQ(cache.composes(), 1) << "frame " << frame;
    EXPECT_TRUE(SameColor(Pixel(25, 1), {1, 0, 0}, 8));
    EXPECT_TRUE(SameColor(Pixel(25, 198), {0, 0, 1}, 8));
    EXPECT_TRUE(SameColor(Pixel(75, 1), {0, 1, 0}, 8));
    EXPECT_TRUE(SameColor(Pixel(75, 198), {1, 1, 1}, 8));
  }
}

TEST_F(RendererWorldTest, TheViewIsClearedUnlessAnOpaqueBackgroundHidesAllOfIt) {
  SpriteRenderer* sr = MakeBackground({});
  struct Case {
    Vec2 size;
    float bottomAlpha;
    float angle;
    bool cleared;
  };
  const Case cases[] = {
      {{10, 20}, 1, 0, false},   // exactly the view
      {{60, 60}, 1, 0, false},   // far larger
      {{9, 20}, 1, 0, true},     // a column short at the sides
      {{10, 20}, 0.5f, 0, true}, // see-through at the bottom
      {{60, 60}, 1, 10, true},   // turned: not checked, cleared
  };
  for (const Case& c : cases) {
    sr->size = c.size;
    bg.SetColor("_BottomColor", {0, 0, 1, c.bottomAlpha});
    sr->node()->SetLocalEulerAngles({0, 0, c.angle});
    Draw();
    EXPECT_EQ(renderer->stats().clears, c.cleared ? 1 : 0) << c.size.x << " x " << c.size.y;
  }
  sr->size = {9, 20};
  bg.SetColor("_BottomColor", {0, 0, 1, 1});
  sr->node()->SetLocalEulerAngles({0, 0, 0});
  Draw();
  EXPECT_TRUE(SameColor(Pixel(1, 100), kBackground));  // the clear shows beside a short one
}

TEST_F(RendererWorldTest, AdditiveMaterialAddsToWhatIsBelow) {
  MakeSprite("Blue", {0, 0}, "white", {0, 0, 1, 1}, 0);
  Material glow("Additive");
  MakeSprite("Glow", {0, 0}, "white", {1, 0, 0, 1}, 1)->material = &glow;
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {1, 0, 1}));
}

TEST_F(RendererWorldTest, InactiveDisabledCanvasAndUnknownPicturesAreNotDrawn) {
  MakeSprite("Hidden", {-3, 0}, "white", {1, 0, 0, 1})->node()->SetActive(false);
  MakeSprite("Off", {0, 0}, "white", {1, 0, 0, 1})->SetEnabled(false);
  Node* ui = Node::Create("UI");
  ui->AddComponent<Canvas>();
  SpriteRenderer* inUi = MakeSprite("InUi", {3, 0}, "white", {1, 0, 0, 1});
  inUi->node()->SetParent(ui);
  inUi->node()->SetPosition({3, 0, 0});
  const Sprite unknown{"no-such-picture", 8, 8, 8, {0.5f, 0.5f}, {}};
  MakeSprite("Unknown", {0, 5}, "")->sprite = &unknown;
  Draw();
  for (float x : {-3.0f, 0.0f, 3.0f}) EXPECT_TRUE(SameColor(WorldPixel(x, 0), kBackground));
  EXPECT_TRUE(SameColor(WorldPixel(0, 5), kBackground));
}

TEST_F(RendererWorldTest, BrokenTransformsAndSizesDrawNothingHarmful) {
  const float nan = std::nanf(""), inf = INFINITY;
  MakeSprite("Lost", {nan, 0}, "white", {1, 0, 0, 1});
  SpriteRenderer* huge = MakeSprite("Huge", {0, 0}, "stripe", {1, 0, 0, 1});
  huge->drawMode = SpriteDrawMode::Tiled;
  huge->size = {1e30f, inf};
  SpriteRenderer* sliced = MakeSprite("Sliced", {0, 0}, "frame");
  sliced->drawMode = SpriteDrawMode::Sliced;
  sliced->size = {nan, -5};
  camera->orthographicSize = nan;
  Draw();  // no crash, no hang
  camera->orthographicSize = 10;
  Draw();
  huge->size = {1e6f, 1e6f};  // a runaway scale: bounded work
  Draw();
  EXPECT_LT(renderer->stats().draw.triangles, 100);  // only the copies in view are sent
  SpriteRenderer* wall = MakeSprite("Wall", {0, 0}, "", {0, 1, 0, 1}, 5);
  wall->sprite = nullptr;
  Material cover("GlobalSplash");
  cover.SetFloat("_Close", 1);
  wall->material = &cover;
  wall->drawMode = SpriteDrawMode::Sliced;
  wall->size = {1e30f, 1e30f};  // one colour over everything, however large
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {0, 1, 0}));
}

TEST_F(RendererWorldTest, PicturesDrawnLaterAreUploadedWhenTheyChange) {
  library.Reserve("late");  // held by a sprite before it is drawn
  MakeSprite("Late", {0, 0}, "late");
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), kBackground));
  AddPicture("late", 8, 8, 8, [](int, int) { return Color(0, 1, 0); });
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {0, 1, 0}));
  AddPicture("late", 8, 8, 8, [](int, int) { return Color(1, 1, 0); });  // redrawn
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {1, 1, 0}));
}

TEST_F(RendererWorldTest, TheLogicalCanvasIsLetterboxedIntoAWiderOutput) {
  renderer.reset();
  target = std::make_unique<SoftwareRenderTarget>(300, 200);
  renderer = std::make_unique<Renderer>(target->renderer(), kWidth, kHeight, false);
  renderer->SetLibrary(&library);
  MakeSprite("Mark", {0, 0}, "white", {0, 1, 0, 1});
  Draw();
  const SDL_Rect v = renderer->viewport();
  EXPECT_EQ(v.x, 100);
  EXPECT_EQ(v.w, 100);
  EXPECT_FLOAT_EQ(renderer->pixelScale(), 1);
  EXPECT_TRUE(SameColor(Pixel(50, 100), {0, 0, 0}));    // the bars stay black
  EXPECT_TRUE(SameColor(Pixel(101, 100), kBackground));  // the camera's view
  EXPECT_TRUE(SameColor(Pixel(150, 100), {0, 1, 0}));
}

TEST_F(RendererWorldTest, CamerasDrawInDepthOrderAndOnlyTheFirstClears) {
  MakeSprite("Mark", {0, 0}, "white", {0, 1, 0, 1});
  Node* second = Node::Create("Overlay");
  second->SetPosition({-2, 0, -10});
  Camera* overlay = second->AddComponent<Camera>();
  overlay->orthographicSize = 10;
  overlay->backgroundColor = {1, 0, 1, 1};
  overlay->depth = 1;
  Draw();
  EXPECT_EQ(renderer->stats().cameras, 2);
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {0, 1, 0}));
  EXPECT_TRUE(SameColor(WorldPixel(2, 0), {0, 1, 0}));  // the overlay's view of the mark
  EXPECT_TRUE(SameColor(Pixel(5, 5), kBackground));     // not cleared by the overlay
}

TEST_F(RendererWorldTest, ParticlesAndTrailsAreDrawn) {
  EmitStillSparks(1);
  Node* comet = Node::Create("Comet");
  comet->SetPosition({-4, -6, 0});
  TrailRenderer* tr = comet->AddComponent<TrailRenderer>();
  tr->time = 10;
  tr->startWidth = tr->endWidth = 1;
  tr->SetStartColor({0, 1, 1, 1});
  tr->SetEndColor({0, 1, 1, 1});
  tr->minVertexDistance = 0.01f;
  Engine::Get().RunFrames(1);
  comet->SetPosition({4, -6, 0});
  Engine::Get().RunFrames(1);
  Draw();
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {1, 1, 0}));   // the middle of the soft dot
  EXPECT_TRUE(SameColor(WorldPixel(0, -6), {0, 1, 1}));  // half way along the trail
  EXPECT_TRUE(SameColor(WorldPixel(0, -7), kBackground));
}

TEST_F(RendererWorldTest, ParticlesAreDrawnStraightIntoTheFrameWithoutTrianglesOrCopies) {
  EmitStillSparks(6);
  for (int frame = 0; frame < 4; ++frame) {
    Engine::Get().RunFrames(1);
    Draw();
  }
  EXPECT_EQ(renderer->stats().draw.triangles, 0);
  EXPECT_EQ(renderer->copies().stats().made, 0);  // the same six quads every frame, still no copy
  EXPECT_TRUE(SameColor(WorldPixel(0, 0), {1, 1, 0}));
}

TEST_F(RendererWorldTest, EachScenesFirstFrameCopiesItsStretchedPicturesWhereItsLaterFramesWait) {
  Color tint{1, 0.8f, 0.2f, 1};
  SpriteRenderer* coin = nullptr;
  SceneManager::Register("Level", [&](Scene&) {
    Node* eye = Node::Create("Camera");
    eye->SetPosition({0, 0, -10});
    Camera* cam = eye->AddComponent<Camera>();
    cam->orthographicSize = 10;
    cam->backgroundColor = kBackground;
    coin = MakeSprite("Coin", {2, 3}, "white", tint);  // eight pixels drawn ten across
  });
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    SceneManager::LoadScene("Level");
    Engine::Get().RunFrames(1);
    const int made = renderer->copies().stats().made;
    Draw();
    EXPECT_EQ(renderer->copies().stats().made, made + 1);
    EXPECT_TRUE(SameColor(WorldPixel(2, 3), tint));
    // Within the scene a new look is drawn directly until it has kept for a few frames.
    coin->color = {0.3f, 0.6f, 1, 1};
    Draw();
    EXPECT_EQ(renderer->copies().stats().made, made + 1);
    EXPECT_TRUE(SameColor(WorldPixel(2, 3), coin->color));
    tint = {0.2f, 1, 0.4f, 1};  // the next load's coin
  }
}

// Bodies between physics steps.
class RendererInterpolationTest : public test::RendererFixture {
 protected:
  void SetUp() override {
    RendererFixture::SetUp();
    Physics2D::SetGravity({0, 0});
    ball = MakeSprite("Ball", {-3, 0}, "white", {1, 0, 0, 1});
    rb = ball->node()->AddComponent<Rigidbody2D>();
    rb->SetVelocity({50, 0});  // a unit per step
    Engine::Get().RunFrames(3);
  }
  SpriteRenderer* ball = nullptr;
  Rigidbody2D* rb = nullptr;
};

TEST_F(RendererInterpolationTest, BodiesAreDrawnBetweenTheirLastTwoSteps) {
  const Vec2 prev = rb->previousPose().position, cur = rb->currentPose().position;
  ASSERT_NEAR(cur.x - prev.x, 1, 1e-3f);
  for (float alpha : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(alpha);
    Draw(alpha);
    Vec2 at;
    ASSERT_TRUE(Centroid({1, 0, 0}, at));
    const float want = 50 + (prev.x + (cur.x - prev.x) * alpha) * 10;
    EXPECT_NEAR(at.x, want, 0.6f);
  }
  // Gameplay still reads the body where the step left it.
  EXPECT_EQ(ball->node()->position().xy(), cur);
}

TEST_F(RendererInterpolationTest, ANodeMovedByCodeIsDrawnWhereItIs) {
  ball->node()->SetPosition({2, 2, 0});
  Draw(0.25f);
  Vec2 at;
  ASSERT_TRUE(Centroid({1, 0, 0}, at));
  EXPECT_NEAR(at.x, 70, 0.6f);
  EXPECT_NEAR(at.y, 80, 0.6f);
}

TEST_F(RendererInterpolationTest, ACameraKeptOnTheBodyIsShiftedWithIt) {
  // Code keeps the camera on the body's last step; named as followed, the body stays centred.
  camera->followBody = rb;
  camera->node()->SetPosition({rb->position().x, 0, -10});
  for (float alpha : {0.0f, 0.6f}) {
    SCOPED_TRACE(alpha);
    Draw(alpha);
    Vec2 at;
    ASSERT_TRUE(Centroid({1, 0, 0}, at));
    EXPECT_NEAR(at.x, 50, 0.6f);
  }
}

}  // namespace
}  // namespace zz
