// Drawing into the software renderer's surface directly: a stretched, tinted picture, whole or
// reaching past the frame's edge or its clip, turned (a quarter too), its ready copy, a blended fill and a filled convex
// polygon look as SDL draws them; a frame makes ready copies within its budget and the rest come
// later, a copy larger than the budget in rows over a few frames that add up to the copy made
// whole, except in a scene's first frame, which makes its quads' copies whole at once;
// nothing is drawn directly while the renderer draws into a texture.
#include "engine/render/software_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zz {
namespace {

using namespace testing_render;

class DrawDirectTest : public ::testing::Test {
 protected:
  void SetUp() override { AddTestPicture(library, "soft", true); }
  ImageLibrary library;
};

TEST_F(DrawDirectTest, TutorialAStretchedTintedPictureLooksAsSdlDrawsIt) {
  struct Case {
    const char* shows;
    Affine2 m;
    SDL_Color tint;
  };
  const Case cases[] = {
      {"stretched", Box(10, 10, 57, 31), {255, 255, 255, 255}},
      {"tinted at its own size", Box(30, 40, 20, 12), {200, 150, 90, 255}},
      {"stretched, tinted and half seen through", Box(5, 60, 130, 70), {255, 79, 94, 128}},
      {"shrunk", Box(200, 20, 13, 7), {236, 239, 244, 255}},
      {"stretched far, one way more than the other", Box(40, 150, 333, 41), {255, 255, 255, 200}},
      {"reaching past the frame's edges", Box(-37, 330, 470, 95), {255, 79, 94, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Canvas direct(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
    direct.Frame({{c.m, c.tint}});
    sdl.Frame({{c.m, c.tint}});
    EXPECT_EQ(direct.batch.stats().triangles, 0);  // nothing went to SDL
    EXPECT_GT(sdl.batch.stats().triangles, 0);
    int worst = 0;
    EXPECT_EQ(Differing(direct, sdl, 2, worst), 0) << "largest step " << worst;
  }
}

// Particles: each quad of its own size and colour, asked for again and again, is drawn directly
// as SDL would draw it and never gets a ready copy; what the direct drawing cannot take (an
// added blend, no direct output) is left to the caller to queue.
TEST_F(DrawDirectTest, AParticleQuadIsDrawnDirectlyAsSdlDrawsItAndNeverGetsACopy) {
  struct Case {
    const char* shows;
    float x, y, side;
    SDL_Color tint;
  };
  const Case cases[] = {
      {"a spark fading out", 40, 50, 9, {236, 239, 244, 90}},
      {"a large tinted puff", 120, 80, 64, {255, 79, 94, 200}},
      {"a dot of two pixels", 300, 300, 2, {255, 255, 255, 255}},
      {"reaching past the frame's edge", 390, 10, 30, {255, 200, 90, 255}},
  };
  auto corners = [](const Case& c, Vec2 (&p)[4]) {
    p[0] = {c.x, c.y};
    p[1] = {c.x + c.side, c.y};
    p[2] = {c.x + c.side, c.y + c.side};
    p[3] = {c.x, c.y + c.side};
  };
  Canvas direct(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
  for (int frame = 0; frame < 4; ++frame) {
    direct.Clear();
    direct.copies.BeginFrame(direct.textures.generation());
    direct.output.Begin(direct.target.renderer(), SoftwareRenderTarget::SurfaceOf(direct.target.renderer()));
    direct.batch.Begin(direct.target.renderer());
    direct.batch.SetState(direct.picture, SDL_BLENDMODE_BLEND);
    for (const Case& c : cases) {
      Vec2 p[4];
      corners(c, p);
      EXPECT_TRUE(direct.batch.TryDirectQuad(p, 0, 0, 1, 1, c.tint)) << c.shows;
    }
    direct.batch.End();
  }
  sdl.Clear();
  sdl.batch.Begin(sdl.target.renderer());
  sdl.batch.SetState(sdl.picture, SDL_BLENDMODE_BLEND);
  for (const Case& c : cases) {
    Vec2 p[4];
    corners(c, p);
    EXPECT_FALSE(sdl.batch.TryDirectQuad(p, 0, 0, 1, 1, c.tint)) << "no direct output";
    sdl.batch.Reserve(4, 6);
    const int v = sdl.batch.AddVertex(p[0], c.tint, {0, 0});
    sdl.batch.AddVertex(p[1], c.tint, {1, 0});
    sdl.batch.AddVertex(p[2], c.tint, {1, 1});
    sdl.batch.AddVertex(p[3], c.tint, {0, 1});
    sdl.batch.AddQuadIndices(v);
  }
  sdl.batch.End();
  EXPECT_EQ(direct.copies.stats().made, 0);
  EXPECT_EQ(direct.batch.stats().triangles, 0);
  int worst = 0;
  EXPECT_EQ(Differing(direct, sdl, 2, worst), 0) << "largest step " << worst;
  // Added light is SDL's to draw.
  direct.batch.Begin(direct.target.renderer());
  direct.batch.SetState(direct.picture, SDL_BLENDMODE_ADD);
  Vec2 p[4];
  corners(cases[0], p);
  EXPECT_FALSE(direct.batch.TryDirectQuad(p, 0, 0, 1, 1, cases[0].tint));
  direct.batch.End();
}

TEST_F(DrawDirectTest, TwoOfOneSizeInAFrameGetNoCopyButOneSeenInTwoFramesInARowDoes) {
  Canvas canvas(library, Drawing::Direct);
  const std::vector<std::pair<Affine2, SDL_Color>> pair = {{Box(10, 10, 57, 31), {255, 255, 255, 255}},
                                                           {Box(100, 10, 57, 31), {255, 255, 255, 255}}};
  const std::vector<std::pair<Affine2, SDL_Color>> other = {{Box(10, 10, 58, 31), {255, 255, 255, 255}}};
  // Back to a size after a frame at another (an elastic zoom's swing): the run starts again.
  for (const auto* frame : {&pair, &pair, &other, &pair, &pair}) canvas.Frame(*frame);
  EXPECT_EQ(canvas.copies.stats().made, 0);
  canvas.Frame(pair);
  EXPECT_EQ(canvas.copies.stats().made, 1);
  // A zoom: a new size every frame, drawn directly.
  for (int i = 0; i < 20; ++i) canvas.Frame({{Box(10, 10, 60.0f + static_cast<float>(i), 31), {255, 255, 255, 255}}});
  EXPECT_EQ(canvas.copies.stats().made, 1);
  EXPECT_EQ(canvas.batch.stats().triangles, 0);
}

TEST_F(DrawDirectTest, ACopyMadeWithoutSdlLooksAsTheOneSdlMakes) {
  struct Case {
    const char* shows;
    std::vector<std::pair<Affine2, SDL_Color>> quads;
    int tolerance;  // steps of a channel: a quarter turn takes SDL's texels exactly
  };
  const Case cases[] = {
      {"upright, filtered",
       {{Box(10, 10, 57, 31), {255, 255, 255, 255}},
        {Box(5, 60, 130, 70), {255, 79, 94, 128}},
        {Box(200, 20, 13, 7), {236, 239, 244, 255}},
        {Box(150, 200, 20, 12), {200, 150, 90, 255}}},
       2},
      {"turned a quarter either way (the walls' slices)",
       {{Box(40, 20, 73, 26, 90), {236, 239, 244, 255}},
        {Box(120, 200, 13, 26, -90), {236, 239, 244, 255}},
        {Box(300, 40, 130, 24, 90), {255, 79, 94, 128}},
        {Box(200, 300, 10, 8, -90), {255, 255, 255, 255}}},
       0},
      {"mirrored (SDL's copy, through the scratch texture)",
       {{Box(40, 20, 25, 24) * Affine2::Scaling(-1, 1), {255, 255, 255, 255}},
        {Box(120, 200, 41, 30) * Affine2::Scaling(-1, 1), {236, 239, 244, 200}},
        {Box(300, 40, 24, 20, 90) * Affine2::Scaling(-1, 1), {255, 79, 94, 128}},
        {Box(200, 300, 10, 8) * Affine2::Scaling(1, -1), {255, 255, 255, 255}}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Canvas made(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
    made.copies.SetMaker(&made.output);
    sdl.batch.SetCopies(&sdl.copies, &sdl.textures);
    for (int frame = 0; frame < 3; ++frame) {
      made.Frame(c.quads);
      sdl.Frame(c.quads);
    }
    EXPECT_EQ(made.copies.stats().made, 4);
    EXPECT_EQ(sdl.copies.stats().made, 4);
    EXPECT_EQ(made.batch.stats().copied, 4);
    EXPECT_EQ(made.batch.stats().triangles, 0);  // blended from their copies directly
    int worst = 0;
    EXPECT_EQ(Differing(made, sdl, c.tolerance, worst), 0) << "largest step " << worst;
  }
}

TEST_F(DrawDirectTest, AFrameMakesCopiesWithinItsBudgetAndTheRestArriveInLaterFramesLookingTheSame) {
  // One copy larger than a frame's budget, then five that together need about two more frames,
  // side by side (overlapping, the small rounding of each blend would add up).
  std::vector<std::pair<Affine2, SDL_Color>> quads = {{Box(0, 0, 250, 170), {255, 255, 255, 255}}};
  int64_t wanted = 0;
  for (int i = 0; i < 5; ++i) {
    const int width = 120 + i, height = 80;
    quads.push_back({Box(static_cast<float>(130 * (i % 3)), static_cast<float>(180 + 90 * (i / 3)),
                         static_cast<float>(width), static_cast<float>(height)),
                     {255, 220, 200, 230}});
    wanted += width * height;
  }
  ASSERT_GT(250 * 170, PictureCopies::kFramePixels);
  ASSERT_GT(wanted, PictureCopies::kFramePixels);

  Canvas made(library, Drawing::Direct), again(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
  made.copies.SetMaker(&made.output);
  again.copies.SetMaker(&again.output);
  std::vector<int> madePerFrame;
  std::vector<int64_t> makingPerFrame;
  for (int frame = 0; frame < 10; ++frame) {
    SCOPED_TRACE(frame);
    const CopyStats before = made.copies.stats();
    made.Frame(quads);
    again.Frame(quads);
    sdl.Frame(quads);
    const CopyStats& after = made.copies.stats();
    const int count = after.made - before.made;
    const int64_t pixels = after.pixels - before.pixels;
    madePerFrame.push_back(count);
    makingPerFrame.push_back(pixels);
    EXPECT_LE(pixels, PictureCopies::kFramePixels) << count << " copies";
    // Until its copy comes, a quad is drawn directly: the picture stays the same.
    EXPECT_LE(LargestDifference(made, sdl), 3);
    // The same frames make the same copies, pixel for pixel.
    EXPECT_EQ(again.copies.stats().made, after.made);
    EXPECT_EQ(LargestDifference(made, again), 0);
  }
  // None before a size held for a few frames, then every copy in turn, none lost.
  EXPECT_EQ(madePerFrame[0] + madePerFrame[1], 0);
  EXPECT_GE(std::count_if(makingPerFrame.begin(), makingPerFrame.end(), [](int64_t n) { return n > 0; }), 3);
  EXPECT_EQ(made.copies.stats().made, 6);
  EXPECT_EQ(made.batch.stats().copied, 6);
  EXPECT_EQ(made.batch.stats().triangles, 0);  // blended from their copies directly
}

TEST_F(DrawDirectTest, AScenesFirstFrameCopiesItsUprightQuadsWholeAndTheNextFrameDrawsThemFromTheCopies) {
  // Larger than a frame's budget, two tinted ones, and one turned a quarter.
  const std::vector<std::pair<Affine2, SDL_Color>> quads = {{Box(0, 0, 250, 170), {255, 255, 255, 255}},
                                                            {Box(10, 180, 120, 80), {255, 220, 200, 230}},
                                                            {Box(140, 180, 57, 31), {255, 79, 94, 128}},
                                                            {Box(390, 200, 150, 100, 90), {236, 239, 244, 255}}};
  ASSERT_GT(250 * 170, PictureCopies::kFramePixels);
  struct Case {
    bool sceneStart;
    int madeFirst;         // copies made in the first frame
    int copiedSecond;      // the second frame's quads drawn from copies
  };
  for (const Case& c : {Case{true, 4, 4}, Case{false, 0, 0}}) {
    SCOPED_TRACE(c.sceneStart ? "a scene's first frame" : "a frame within a scene");
    Canvas made(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
    made.copies.SetMaker(&made.output);
    made.Frame(quads, SDL_BLENDMODE_BLEND, c.sceneStart);
    sdl.Frame(quads);
    EXPECT_EQ(made.copies.stats().made, c.madeFirst);
    EXPECT_EQ(made.copies.stats().pixels, c.madeFirst ? 250 * 170 + 120 * 80 + 57 * 31 + 150 * 100 : 0);
    EXPECT_LE(LargestDifference(made, sdl), 3);
    made.Frame(quads);
    sdl.Frame(quads);
    EXPECT_EQ(made.copies.stats().made, c.madeFirst);
    EXPECT_EQ(made.batch.stats().copied, c.copiedSecond);
    EXPECT_LE(LargestDifference(made, sdl), 3);
  }
}

TEST_F(DrawDirectTest, TheTilesOfABackgroundComposedInTheFrameAreBlendedFromTheirCopyWithoutSdl) {
  // A composed background's tiles: one look many times, kept as they are drawn.
  std::vector<std::pair<Affine2, SDL_Color>> tiles;
  for (int i = 0; i < 12; ++i)
    tiles.push_back({Box(30.0f * static_cast<float>(i % 4), 30.0f * static_cast<float>(i / 4), 29, 29), {255, 255, 255, 200}});
  Canvas kept(library, Drawing::Direct), sdl(library, Drawing::ReadyCopies);
  for (Canvas* c : {&kept, &sdl}) {
    c->copies.SetMaker(&c->output);
    c->batch.SetKeeping(true);
  }
  for (int frame = 0; frame < 2; ++frame) {
    kept.Frame(tiles);
    sdl.Frame(tiles);
  }
  EXPECT_EQ(kept.copies.stats().made, 1);
  EXPECT_EQ(kept.batch.stats().copied, 12);
  EXPECT_EQ(kept.batch.stats().triangles, 0);
  EXPECT_EQ(sdl.batch.stats().triangles, 24);
  EXPECT_EQ(LargestDifference(kept, sdl), 0);
}

TEST_F(DrawDirectTest, ACopyLargerThanAFramesBudgetIsMadeInRowsOverFramesAndComesOutAsTheWholeOne) {
  struct Case {
    const char* shows;
    Affine2 m;
    SDL_Color tint;
    int frames;  // that make some of it
  };
  const Case cases[] = {
      {"upright, stretched, through the maker", Box(5, 5, 390, 300), {255, 220, 200, 230}, 3},
      {"turned a quarter, through the maker", Box(300, 50, 300, 250, 90), {236, 239, 244, 255}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // Sliced: drawn directly, so its copy keeps to the budget; whole: without direct drawing, the
    // copy is made at once.
    Canvas sliced(library, Drawing::Direct), whole(library, Drawing::ReadyCopies), sdl(library, Drawing::SdlAlone);
    sliced.copies.SetMaker(&sliced.output);
    whole.copies.SetMaker(&whole.output);
    int makingFrames = 0;
    for (int frame = 0; frame < 8; ++frame) {
      SCOPED_TRACE(frame);
      const CopyStats before = sliced.copies.stats();
      sliced.Frame({{c.m, c.tint}});
      whole.Frame({{c.m, c.tint}});
      sdl.Frame({{c.m, c.tint}});
      const CopyStats& after = sliced.copies.stats();
      const int64_t pixels = after.pixels - before.pixels;
      EXPECT_LE(pixels, PictureCopies::kFramePixels);
      if (pixels > 0) ++makingFrames;
      // Drawn directly until the copy is whole, then from it.
      if (after.made == 0) {
        EXPECT_LE(LargestDifference(sliced, sdl), 3);
      }
    }
    EXPECT_EQ(makingFrames, c.frames);
    ASSERT_EQ(sliced.copies.stats().made, 1);
    ASSERT_EQ(whole.copies.stats().made, 1);
    EXPECT_EQ(sliced.copies.stats().pixels, whole.copies.stats().pixels);
    EXPECT_EQ(sliced.batch.stats().copied, 1);
    EXPECT_EQ(whole.batch.stats().triangles, 2);  // SDL blends the whole one's copy, the same pixels
    EXPECT_EQ(LargestDifference(sliced, whole), 0);
  }
}

TEST_F(DrawDirectTest, OneCopyIsMadeInRowsAtATimeAndOneNoLongerAskedForGivesWayToAnother) {
  Canvas canvas(library, Drawing::Direct);
  canvas.copies.SetMaker(&canvas.output);
  auto quad = [](float w, float h) { return std::pair<Affine2, SDL_Color>{Box(0, 0, w, h), {255, 255, 255, 255}}; };
  const auto first = quad(390, 200), second = quad(380, 190), third = quad(300, 300), fourth = quad(310, 290);
  const CopyStats& stats = canvas.copies.stats();
  // Seen in two frames, then the first's rows take the third frame's budget; the second waits.
  for (int frame = 0; frame < 3; ++frame) canvas.Frame({first, second});
  EXPECT_EQ(stats.pixels, PictureCopies::kFramePixels / 390 * 390);
  EXPECT_EQ(stats.made, 0);
  for (int frame = 0; frame < 3; ++frame) canvas.Frame({first, second});
  EXPECT_EQ(stats.made, 2);
  EXPECT_EQ(stats.pixels, 390 * 200 + 380 * 190);  // no row made twice

  // The third begins and leaves; the fourth, later, takes its turn and the third starts over.
  for (int frame = 0; frame < 3; ++frame) canvas.Frame({third});
  const int64_t begun = stats.pixels;
  EXPECT_GT(begun, 390 * 200 + 380 * 190);
  for (int frame = 0; frame < 8; ++frame) canvas.Frame({});
  for (int frame = 0; frame < 6; ++frame) canvas.Frame({fourth});
  EXPECT_EQ(stats.made, 3);
  EXPECT_EQ(stats.pixels, begun + 310 * 290);
  for (int frame = 0; frame < 8 && stats.made == 3; ++frame) canvas.Frame({third});
  EXPECT_EQ(stats.made, 4);
  EXPECT_EQ(stats.pixels, begun + 310 * 290 + 300 * 300);
}

TEST_F(DrawDirectTest, AStretchedOpaqueCopyPicksThePixelsOfSdlsNearestStretch) {
  Canvas direct(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
  // A picture whose every pixel differs from its neighbours, so a pixel taken from one column or
  // row off shows.
  constexpr int kW = 64, kH = 48;
  auto make = [&](Canvas& canvas, SDL_ScaleMode mode) {
    SDL_Texture* t = SDL_CreateTexture(canvas.target.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    void* pixels = nullptr;
    int pitch = 0;
    SDL_LockTexture(t, nullptr, &pixels, &pitch);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch)[x] =
            0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 5) << 8 | static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, mode);
    return t;
  };
  SDL_Texture* ours = make(direct, SDL_ScaleModeNearest);
  SDL_Texture* theirs = make(sdl, SDL_ScaleModeNearest);
  // With a colour over it (a background's flash), SDL's blended fill after the copy.
  struct Case {
    const char* shows;
    SDL_Rect from, to;
    SDL_Color over;
  };
  const SDL_Color none{0, 0, 0, 0}, flash{255, 255, 255, 51};
  const Case cases[] = {
      {"enlarged a little, as a zoom does", {3, 2, 50, 40}, {10, 10, 61, 49}, none},
      {"enlarged unevenly", {0, 0, 64, 48}, {0, 0, 390, 131}, none},
      {"shrunk", {10, 5, 54, 43}, {200, 300, 37, 29}, none},
      {"the same size", {1, 1, 40, 30}, {50, 60, 40, 30}, none},
      {"the same size, flashed", {0, 0, 64, 48}, {50, 60, 64, 48}, flash},
      {"enlarged, its rows repeated, flashed", {0, 0, 64, 48}, {7, 9, 130, 150}, {20, 200, 90, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    direct.Clear();
    sdl.Clear();
    direct.output.Begin(direct.target.renderer(), SoftwareRenderTarget::SurfaceOf(direct.target.renderer()));
    ASSERT_TRUE(direct.output.Stretch(ours, c.from, c.to, c.over));
    SDL_RenderCopy(sdl.target.renderer(), theirs, &c.from, &c.to);
    if (c.over.a != 0) {
      SDL_SetRenderDrawBlendMode(sdl.target.renderer(), SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(sdl.target.renderer(), c.over.r, c.over.g, c.over.b, c.over.a);
      SDL_RenderFillRect(sdl.target.renderer(), &c.to);
    }
    int worst = 0;
    EXPECT_EQ(Differing(direct, sdl, c.over.a != 0 ? 2 : 0, worst), 0) << "largest step " << worst;
  }
  // Left to SDL: a linear stretch, and one reaching past the frame (SDL's clipped stretch
  // picks other pixels).
  SDL_Texture* linear = make(direct, SDL_ScaleModeLinear);
  EXPECT_FALSE(direct.output.Stretch(linear, {0, 0, 64, 48}, {0, 0, 100, 100}));
  EXPECT_FALSE(direct.output.Stretch(ours, {0, 0, 64, 48}, {350, 0, 100, 100}));
  for (SDL_Texture* t : {ours, theirs, linear}) SDL_DestroyTexture(t);
}

TEST_F(DrawDirectTest, TheViewportPlacesAndTheClipCutsWithoutMovingThePictureAndATextureTargetIsLeftToSdl) {
  // SDL stretches a picture cut by the clip from a rounded part of it, moving it by up to a
  // pixel; drawn directly the clip only cuts: the pixels inside it are those SDL draws unclipped.
  Canvas direct(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
  const SDL_Rect viewport{30, 20, 300, 300}, clip{10, 15, 120, 90};
  for (Canvas* canvas : {&direct, &sdl}) {
    canvas->Clear();
    SDL_RenderSetViewport(canvas->target.renderer(), &viewport);
    if (canvas == &direct) SDL_RenderSetClipRect(canvas->target.renderer(), &clip);
    canvas->output.Begin(canvas->target.renderer(), SoftwareRenderTarget::SurfaceOf(canvas->target.renderer()));
    canvas->batch.Begin(canvas->target.renderer());
    canvas->batch.SetState(canvas->picture, SDL_BLENDMODE_BLEND);
    geometry::Quad(canvas->batch, Box(5, 0, 260, 150), Rect{0, 0, 1, 1}, UvRect::Full(), {255, 200, 100, 230});
    canvas->batch.End();
  }
  EXPECT_EQ(direct.batch.stats().triangles, 0);
  const SDL_Rect inside{viewport.x + clip.x, viewport.y + clip.y, clip.w, clip.h};
  int worst = 0, outside = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const SDL_Point p{x, y};
      const uint32_t d = direct.target.PixelAt(x, y);
      if (!SDL_PointInRect(&p, &inside)) {
        outside += d != PackRgba(90, 100, 110, 255);
        continue;
      }
      const uint32_t q = sdl.target.PixelAt(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((d >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    }
  EXPECT_LE(worst, 2);
  EXPECT_EQ(outside, 0);

  // Into a texture, SDL draws.
  SDL_Texture* page = SDL_CreateTexture(direct.target.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
  ASSERT_NE(page, nullptr);
  SDL_SetRenderTarget(direct.target.renderer(), page);
  direct.batch.Begin(direct.target.renderer());
  direct.batch.SetState(direct.picture, SDL_BLENDMODE_BLEND);
  EXPECT_FALSE(direct.output.active());
  geometry::Quad(direct.batch, Box(0, 0, 50, 30), Rect{0, 0, 1, 1}, UvRect::Full(), {255, 200, 100, 230});
  direct.batch.End();
  EXPECT_GT(direct.batch.stats().triangles, 0);
  SDL_SetRenderTarget(direct.target.renderer(), nullptr);
  SDL_DestroyTexture(page);
}

TEST_F(DrawDirectTest, ATurnedPictureCoversAndSamplesAsSdlsTriangles) {
  struct Case {
    const char* shows;
    Affine2 m;
    SDL_Color tint;
  };
  auto turned = [](float x, float y, float w, float h, float degrees) {
    return Affine2::Translation(x, y) * Affine2::Rotation(degrees) * Affine2::Scaling(w, -h) * Affine2::Translation(0, -1);
  };
  const Case cases[] = {
      {"a slanted bar", turned(60, 200, 250, 28, -45), {236, 239, 244, 255}},
      {"a coin, shrunk and a little turned", turned(200, 40, 36, 36, 12), {255, 255, 255, 255}},
      {"stretched, turned past a quarter", turned(300, 250, 90, 50, 117), {255, 79, 94, 128}},
      {"reaching past the frame's edge", turned(350, 330, 120, 90, 30), {255, 255, 255, 230}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Canvas direct(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
    direct.Frame({{c.m, c.tint}});
    sdl.Frame({{c.m, c.tint}});
    EXPECT_EQ(direct.batch.stats().triangles, 0);
    EXPECT_GT(sdl.batch.stats().triangles, 0);
    int worst = 0;
    EXPECT_EQ(Differing(direct, sdl, 0, worst), 0) << "largest step " << worst;
  }
}

TEST_F(DrawDirectTest, AQuarterTurnedPictureIsSdlsTwoTriangles) {
  // A wall's slice: a part of the picture (or all of it) on a quad turned a quarter either
  // way, stretched or not, tinted or not, in view or cut by the frame's edges: the pixels of
  // SDL's two triangles. A quad mirrored across its diagonal is left to SDL.
  struct Case {
    const char* shows;
    Affine2 m;
    UvRect uv;
    SDL_Color tint;
    bool direct;
  };
  const UvRect whole = UvRect::Full(), part{0.25f, 1.0f / 6, 0.75f, 5.0f / 6};
  const Affine2 mirror = Affine2::Scaling(-1, 1);
  const Case cases[] = {
      {"a quarter turn", Box(100, 20, 57, 31, 90), whole, {255, 255, 255, 255}, true},
      {"a quarter turn back", Box(100, 200, 57, 31, -90), whole, {255, 255, 255, 255}, true},
      {"at its own size", Box(60, 60, 20, 12, 90), whole, {255, 255, 255, 255}, true},
      {"a part, tinted", Box(300, 40, 130, 24, 90), part, {255, 79, 94, 128}, true},
      {"a part at its own size", Box(200, 300, 10, 8, -90), part, {200, 150, 90, 255}, true},
      {"shrunk, an odd size", Box(250, 150, 13, 7, 90), whole, {236, 239, 244, 255}, true},
      {"past the left and top edges", Box(20, -30, 333, 41, 90), whole, {255, 255, 255, 200}, true},
      {"past the right and bottom edges", Box(380, 420, 95, 470, -90), part, {255, 79, 94, 255}, true},
      {"mirrored", Box(150, 150, 40, 90, 90) * mirror, whole, {255, 255, 255, 230}, false},
      {"mirrored the other way", Box(150, 250, 33, 64, -90) * mirror, part, {255, 255, 255, 255}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Canvas direct(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
    for (Canvas* canvas : {&direct, &sdl}) {
      canvas->Clear();
      canvas->copies.BeginFrame(canvas->textures.generation());
      canvas->output.Begin(canvas->target.renderer(), SoftwareRenderTarget::SurfaceOf(canvas->target.renderer()));
      canvas->batch.Begin(canvas->target.renderer());
      canvas->batch.SetState(canvas->picture, SDL_BLENDMODE_BLEND);
      geometry::Quad(canvas->batch, c.m, Rect{0, 0, 1, 1}, c.uv, c.tint);
      canvas->batch.End();
    }
    EXPECT_EQ(direct.batch.stats().triangles, c.direct ? 0 : 2);
    EXPECT_EQ(sdl.batch.stats().triangles, 2);
    int worst = 0;
    EXPECT_EQ(Differing(direct, sdl, 0, worst), 0) << "largest step " << worst;
  }
}

TEST_F(DrawDirectTest, ABlendedFillLooksAsSdlsFill) {
  for (const SDL_Color c : {SDL_Color{255, 255, 255, 77}, SDL_Color{20, 200, 90, 3}, SDL_Color{255, 0, 0, 254}}) {
    SCOPED_TRACE(static_cast<int>(c.a));
    Canvas direct(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
    for (Canvas* canvas : {&direct, &sdl}) {
      canvas->Frame({{Box(20, 20, 300, 200), {255, 255, 255, 255}}});
      canvas->output.Begin(canvas->target.renderer(), SoftwareRenderTarget::SurfaceOf(canvas->target.renderer()));
      canvas->batch.Begin(canvas->target.renderer());
      canvas->batch.SetState(nullptr, SDL_BLENDMODE_BLEND);
      EXPECT_TRUE(canvas->batch.TryFillRect({-15, 7}, {383, 420}, c));  // past two edges, an odd width
      canvas->batch.End();
    }
    int worst = 0;
    EXPECT_EQ(Differing(direct, sdl, 2, worst), 0) << "largest step " << worst;
  }
}

TEST_F(DrawDirectTest, AFilledPolygonCoversWhatSdlsTrianglesCover) {
  // The cover's wipe: the screen below a slanted edge, opaque and see-through; and a small
  // turned square.
  const std::vector<std::vector<Vec2>> shapes = {
      {{0, 0}, {400, 0}, {400, 233}, {0, 333}},
      {{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 380}},
      {{200, 120}, {260, 180}, {200, 240}, {140, 180}},
  };
  for (const SDL_Color color : {SDL_Color{42, 47, 79, 255}, SDL_Color{255, 79, 94, 153}}) {
    for (const std::vector<Vec2>& shape : shapes) {
      SCOPED_TRACE(shape.size() * 1000 + color.a);
      Canvas direct(library, Drawing::Direct), sdl(library, Drawing::SdlAlone);
      for (Canvas* canvas : {&direct, &sdl}) {
        canvas->Clear();
        canvas->output.Begin(canvas->target.renderer(), SoftwareRenderTarget::SurfaceOf(canvas->target.renderer()));
        canvas->batch.Begin(canvas->target.renderer());
        canvas->batch.SetState(nullptr, SDL_BLENDMODE_BLEND);
        geometry::ConvexPolygon(canvas->batch, Affine2{}, shape.data(), static_cast<int>(shape.size()), color);
        canvas->batch.End();
      }
      EXPECT_EQ(direct.batch.stats().triangles, 0);
      int worst = 0;
      // The blend rounds as SDL's does; an edge may fall a pixel apart along its length.
      EXPECT_LE(Differing(direct, sdl, 2, worst), kSide) << "largest step " << worst;
    }
  }
}

}  // namespace
}  // namespace zz
