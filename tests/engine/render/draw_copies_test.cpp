// Ready copies for the software renderer: a stretched, tinted, turned or mirrored picture drawn
// from its copy looks as drawn directly; copies are made on a key's second use and reused; the
// pages stay within their bound, a full set of pages still draws every quad right, and a new
// scene's copies take the pages the scene before filled; blended fills through the colour strip
// look as SDL's own fill.
#include "engine/render/software_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zz {
namespace {

using namespace testing_render;

class DrawCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddTestPicture(library, "soft", true);
    AddTestPicture(library, "solid", false);
  }
  ImageLibrary library;
};

TEST_F(DrawCopiesTest, TutorialACopiedQuadLooksAsTheDirectOne) {
  struct Case {
    const char* shows;
    Affine2 m;
    SDL_Color tint;
    SDL_BlendMode blend;
  };
  const Case cases[] = {
      {"stretched", Box(10, 10, 57, 31), {255, 255, 255, 255}, SDL_BLENDMODE_BLEND},
      {"tinted at its own size", Box(30, 40, 20, 12), {200, 150, 90, 255}, SDL_BLENDMODE_BLEND},
      {"stretched, tinted and half seen through", Box(5, 60, 130, 70), {120, 220, 255, 128}, SDL_BLENDMODE_BLEND},
      {"a quarter turn", Box(200, 20, 60, 25, 90), {236, 239, 244, 255}, SDL_BLENDMODE_BLEND},
      {"three quarter turns", Box(100, 300, 60, 25, 270), {236, 239, 244, 255}, SDL_BLENDMODE_BLEND},
      {"mirrored", Box(300, 200, -45, 33), {255, 200, 200, 255}, SDL_BLENDMODE_BLEND},
      {"upside down", Box(50, 250, 45, -33), {255, 255, 255, 200}, SDL_BLENDMODE_BLEND},
      {"added", Box(150, 150, 77, 41), {255, 79, 94, 128}, SDL_BLENDMODE_ADD},
      {"partly off the target", Box(370, 380, 60, 50), {180, 180, 255, 255}, SDL_BLENDMODE_BLEND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Canvas copied(library, Drawing::ReadyCopies), direct(library, Drawing::SdlAlone);
    for (int frame = 0; frame < 3; ++frame) {
      copied.Frame({{c.m, c.tint}}, c.blend);
      direct.Frame({{c.m, c.tint}}, c.blend);
    }
    EXPECT_EQ(copied.copies.stats().made, 1);
    EXPECT_EQ(direct.copies.stats().made, 0);
    // Blending a ready copy rounds a little differently from blending while tinting.
    EXPECT_LE(LargestDifference(copied, direct), 3);
  }
}

TEST_F(DrawCopiesTest, ACopyIsMadeOnItsSecondUseAndReusedButAnEverChangingTintNeverGetsOne) {
  Canvas canvas(library, Drawing::ReadyCopies);
  const Affine2 m = Box(10, 10, 50, 30);
  canvas.Frame({{m, {200, 100, 100, 255}}});
  EXPECT_EQ(canvas.copies.stats().made, 0);  // first sight: drawn directly
  canvas.Frame({{m, {200, 100, 100, 255}}});
  EXPECT_EQ(canvas.copies.stats().made, 1);
  for (int i = 0; i < 10; ++i) canvas.Frame({{m, {200, 100, 100, 255}}});
  EXPECT_EQ(canvas.copies.stats().made, 1);
  EXPECT_EQ(canvas.copies.stats().pages, 1);

  // A fade: a new tint every frame.
  for (int i = 0; i < 50; ++i) canvas.Frame({{m, {200, 100, 100, static_cast<Uint8>(250 - i)}}});
  EXPECT_EQ(canvas.copies.stats().made, 1);

  // Within one frame a repeated quad gets its copy at its second use.
  canvas.Frame({{Box(0, 0, 33, 33), {255, 255, 255, 255}}, {Box(40, 0, 33, 33), {255, 255, 255, 255}}});
  EXPECT_EQ(canvas.copies.stats().made, 2);

  // The pictures change: every copy is forgotten.
  canvas.textures.SetLibrary(nullptr);
  canvas.textures.SetLibrary(&library);
  canvas.textures.Sync();
  canvas.picture = canvas.textures.Find(library.Find("soft"));
  canvas.Frame({{m, {200, 100, 100, 255}}});
  EXPECT_EQ(canvas.copies.entryCount(), 0);
}

TEST_F(DrawCopiesTest, FullPagesAreEmptiedOldestFirstAndAFrameThatNeedsMoreStillDrawsRight) {
  Canvas copied(library, Drawing::ReadyCopies, "solid"), direct(library, Drawing::SdlAlone, "solid");
  // Sixty different large sizes, about 5.7 million pixels: more than the four pages hold.
  std::vector<std::pair<Affine2, SDL_Color>> quads;
  for (int i = 0; i < 60; ++i) {
    const float side = static_cast<float>(280 + i);
    quads.push_back({Box(static_cast<float>(i * 2), static_cast<float>(i), side, side), {255, 230, 200, 255}});
  }
  for (int frame = 0; frame < 3; ++frame) {
    copied.Frame(quads);
    direct.Frame(quads);
  }
  const CopyStats full = copied.copies.stats();
  EXPECT_EQ(full.pages, PictureCopies::kMaxPages);
  EXPECT_GE(full.made, PictureCopies::kMaxPages);
  EXPECT_EQ(full.pageResets, 0);  // never a page this frame drew from
  EXPECT_LE(LargestDifference(copied, direct), 3);

  // Other quads later: the pages drawn from longest ago make room.
  std::vector<std::pair<Affine2, SDL_Color>> others;
  for (int i = 0; i < 12; ++i) {
    const float side = static_cast<float>(380 + i);  // taller than any shelf
    others.push_back({Box(static_cast<float>(i * 3), 0, side, side), {200, 255, 200, 255}});
  }
  for (int frame = 0; frame < 3; ++frame) {
    copied.Frame(others);
    direct.Frame(others);
  }
  EXPECT_GT(copied.copies.stats().pageResets, 0);
  EXPECT_GT(copied.copies.stats().made, full.made);
  EXPECT_EQ(copied.copies.stats().pages, PictureCopies::kMaxPages);
  EXPECT_LE(copied.copies.entryCount(), PictureCopies::kMaxEntries);
  EXPECT_LE(LargestDifference(copied, direct), 3);
}

TEST_F(DrawCopiesTest, APageNoFrameDrewFromLatelyIsEmptiedBeforeAnotherIsMadeAndPreparedPagesServeFirst) {
  Canvas canvas(library, Drawing::ReadyCopies, "solid");
  const Affine2 first = Box(0, 0, 390, 600), second = Box(0, 0, 380, 610);  // a page each
  for (int frame = 0; frame < 3; ++frame) canvas.Frame({{first, {255, 255, 255, 200}}});
  canvas.Frame({{second, {255, 255, 255, 200}}});
  canvas.Frame({{second, {255, 255, 255, 200}}});  // a second page: the first one was drawn from just now
  EXPECT_EQ(canvas.copies.stats().pages, 2);
  for (int frame = 0; frame < 10; ++frame) canvas.Frame({});
  const Affine2 third = Box(0, 0, 300, 620);
  canvas.Frame({{third, {255, 255, 255, 200}}});
  canvas.Frame({{third, {255, 255, 255, 200}}});
  EXPECT_EQ(canvas.copies.stats().made, 3);
  EXPECT_EQ(canvas.copies.stats().pages, 2);  // the old one emptied rather than a page made
  EXPECT_EQ(canvas.copies.stats().pageResets, 1);

  Canvas prepared(library, Drawing::ReadyCopies, "solid");
  prepared.copies.Prepare();
  EXPECT_EQ(prepared.copies.stats().pages, PictureCopies::kPreparedPages);
  for (int frame = 0; frame < 3; ++frame) prepared.Frame({{first, {255, 255, 255, 200}}});
  EXPECT_EQ(prepared.copies.stats().made, 1);
  EXPECT_EQ(prepared.copies.stats().pages, PictureCopies::kPreparedPages);
}

TEST_F(DrawCopiesTest, ANewScenesCopiesTakeThePagesTheSceneBeforeFilledRatherThanANewPage) {
  // Three quads of a page each fill the prepared pages; the next scene shows another one the
  // very next frame, when the last scene's pages were drawn from just before.
  const std::vector<std::pair<Affine2, SDL_Color>> before = {{Box(0, 0, 390, 600), {255, 255, 255, 200}},
                                                             {Box(0, 0, 380, 610), {255, 255, 255, 200}},
                                                             {Box(0, 0, 370, 620), {255, 255, 255, 200}}};
  const std::vector<std::pair<Affine2, SDL_Color>> after = {{Box(0, 0, 360, 630), {255, 255, 255, 200}}};
  struct Case {
    bool newScene;
    int pages, resets;
  };
  for (const Case& c : {Case{true, PictureCopies::kPreparedPages, 1}, Case{false, PictureCopies::kPreparedPages + 1, 0}}) {
    SCOPED_TRACE(c.newScene ? "a new scene" : "the same scene");
    Canvas canvas(library, Drawing::ReadyCopies, "solid");
    canvas.copies.Prepare();
    for (int frame = 0; frame < 2; ++frame) canvas.Frame(before);
    ASSERT_EQ(canvas.copies.stats().made, 3);
    canvas.Frame(after, SDL_BLENDMODE_BLEND, c.newScene);
    canvas.Frame(after);
    EXPECT_EQ(canvas.copies.stats().made, 4);
    EXPECT_EQ(canvas.copies.stats().pages, c.pages);
    EXPECT_EQ(canvas.copies.stats().pageResets, c.resets);
  }
}

TEST_F(DrawCopiesTest, ABlendedFillThroughTheStripLooksAsSdlsFill) {
  for (const SDL_Color c : {SDL_Color{255, 255, 255, 77}, SDL_Color{20, 200, 90, 3}, SDL_Color{255, 0, 0, 254}}) {
    SCOPED_TRACE(static_cast<int>(c.a));
    Canvas copied(library, Drawing::ReadyCopies), direct(library, Drawing::SdlAlone);
    for (Canvas* canvas : {&copied, &direct}) {
      canvas->Frame({{Box(20, 20, 300, 200), {255, 255, 255, 255}}});
      canvas->batch.Begin(canvas->target.renderer());
      canvas->batch.SetState(nullptr, SDL_BLENDMODE_BLEND);
      // Taller than the strip: it is copied in rows.
      EXPECT_TRUE(canvas->batch.TryFillRect({15, 7}, {380, 399}, c));
      canvas->batch.End();
    }
    EXPECT_LE(LargestDifference(copied, direct), 2);
  }
}

}  // namespace
}  // namespace zz
