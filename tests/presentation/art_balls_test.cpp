// The ball pictures: every skin drawn round, distinct from every other, and the same bytes on
// every run whatever the number of threads.
#include "presentation/art/ball_art.h"

#include "engine/render/image_library.h"
#include "presentation/art/art_names.h"
#include "presentation/art/game_art.h"
#include "presentation/ball_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace zz {
namespace {

using Image = ImageLibrary::Image;

// Checks the drawn balls by reading their pixels back, mostly through an ImageLibrary. One skin is
// first drawn alone with DrawBall; the suite then draws all the art once with DrawGameArt into a
// shared library, which its tests only read and compare with fresh drawings. Alpha decides shape,
// colour decides difference, and whole pixel buffers decide sameness. The scale tests go back to
// single pictures.
TEST(BallArtTest, Tutorial_DrawOneSkin) {
  const BallTableRow& tennis = BallSettings::BuiltInTable()[10];
  art::Picture ball = art::DrawBall(tennis, 1.0f, "tennis");
  EXPECT_EQ(ball.width, 128);
  EXPECT_EQ(ball.height, 128);
  EXPECT_FLOAT_EQ(ball.info.pixelsPerUnit, 128);  // one world unit across

  ImageLibrary lib;
  // The pixel buffer is moved into the library, so from here on the picture is read through lib.
  lib.SetPixels(ball.name, ball.width, ball.height, std::move(ball.rgba), ball.info);
  const Image* img = lib.Find("tennis");
  EXPECT_EQ(img->PixelAt(0, 0)[3], 0);      // a transparent corner
  EXPECT_EQ(img->PixelAt(64, 64)[3], 255);  // an opaque middle
  EXPECT_GT(img->PixelAt(64, 64)[1], img->PixelAt(64, 64)[2]);  // and it is yellow-green
}

// Every picture of the game at scale 1, drawn once for the suite.
class AllBallsTest : public ::testing::Test {
 protected:
  // Static, so the costly drawing happens once; a test that changed lib would change what the
  // later ones see.
  static void SetUpTestSuite() {
    lib = std::make_unique<ImageLibrary>(1.0f);
    art::DrawGameArt(*lib, BallSettings::BuiltInTable());
  }
  static void TearDownTestSuite() { lib.reset(); }
  // Find gives null for an unknown name, so i must be a row of the built-in table.
  static const Image& Ball(int i) { return *lib->Find(art::BallPictureName(i)); }
  static int Count() { return static_cast<int>(BallSettings::BuiltInTable().size()); }

  static std::unique_ptr<ImageLibrary> lib;
};
std::unique_ptr<ImageLibrary> AllBallsTest::lib;

TEST_F(AllBallsTest, EveryBallIsRound) {
  for (int i = 0; i < Count(); ++i) {
    SCOPED_TRACE(BallSettings::BuiltInTable()[i].name);
    const Image& img = Ball(i);
    ASSERT_EQ(img.width, img.height);
    // The disc is centred and its radius is kBallDiscShare of half the picture's width.
    const double c = img.width / 2.0, r = c * art::kBallDiscShare;
    int outside = 0, inside = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        // Adding 0.5 measures from the middle of the pixel rather than its corner.
        const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
        const int a = img.PixelAt(x, y)[3];
        // Pixels within 1.5 of the rim are not judged, which leaves room for a soft edge.
        if (d > r + 1.5 && a != 0) ++outside;
        if (d < r - 1.5 && a != 255) ++inside;
      }
    }
    EXPECT_EQ(outside, 0) << "pixels beyond the disc";
    EXPECT_EQ(inside, 0) << "see-through pixels inside the disc";
  }
}

TEST_F(AllBallsTest, EveryBallLooksDifferent) {
  // Mean colour difference over the disc, 0 ... 255 per channel.
  auto difference = [](const Image& a, const Image& b) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const uint8_t *p = a.PixelAt(x, y), *q = b.PixelAt(x, y);
        // Only pixels opaque in both pictures count; the shared empty corners would pull the mean
        // towards 0.
        if (p[3] < 255 || q[3] < 255) continue;
        for (int ch = 0; ch < 3; ++ch) sum += std::abs(p[ch] - q[ch]);
        n += 3;
      }
    // With no pixel in common the result is 0, which fails the test instead of dividing by zero.
    return n ? sum / n : 0.0;
  };
  // Starts far above 255, the largest mean possible, so the first pair always replaces it.
  double closest = 1e9;
  std::string pair;
  for (int i = 0; i < Count(); ++i)
    for (int j = i + 1; j < Count(); ++j) {
      const double d = difference(Ball(i), Ball(j));
      if (d < closest) {
        closest = d;
        pair = BallSettings::BuiltInTable()[i].name + " / " + BallSettings::BuiltInTable()[j].name;
      }
    }
  EXPECT_GT(closest, 12.0) << "closest pair: " << pair;
}

// The suite's library used the default thread count and this one uses a single thread. Equal sizes
// plus a match by name rule out both missing and extra pictures.
TEST_F(AllBallsTest, SameBytesOnEveryRunAndThreadCount) {
  ImageLibrary again(1.0f);
  art::DrawGameArt(again, BallSettings::BuiltInTable(), /*threads=*/1);
  ASSERT_EQ(again.size(), lib->size());
  for (std::size_t i = 0; i < lib->size(); ++i) {
    const Image& a = lib->images()[i];
    const Image* b = again.Find(a.name);
    ASSERT_NE(b, nullptr) << a.name;
    EXPECT_EQ(a.pixels, b->pixels) << a.name;
  }
}

TEST_F(AllBallsTest, OneBallAloneIsDrawnAsInTheWholeTable) {
  ImageLibrary one(1.0f);
  art::DrawGameArt(one, BallSettings::BuiltInTable(), /*threads=*/2, /*onlyBall=*/7);
  for (int i = 0; i < Count(); ++i) {
    const Image* img = one.Find(art::BallPictureName(i));
    // A skipped ball may be absent or be an entry of zero width; either counts as not drawn.
    if (i != 7) {
      EXPECT_TRUE(img == nullptr || img->width == 0) << "ball " << i << " was drawn";
      continue;
    }
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->pixels, Ball(7).pixels);
  }
  ASSERT_NE(one.Find(art::kBallOutline), nullptr);  // the rest of the art is all there
  // The size counts the full art less every ball but one, so skipped balls may leave no entry
  // behind.
  EXPECT_EQ(one.size(), lib->size() - static_cast<size_t>(Count() - 1));
}

TEST_F(AllBallsTest, OutlineHugsTheBall) {
  const Image& ring = *lib->Find(art::kBallOutline);
  const Image& ball = Ball(0);
  EXPECT_EQ(ring.sprite.pixelsPerUnit, ball.sprite.pixelsPerUnit);  // placed over the ball as it is
  EXPECT_NEAR(ring.width, ball.width * art::kBallOutlineShare, 1);
  const int c = ring.width / 2;
  // The ball's rim in pixels from the centre; the ring is probed at 0.8 of it, where it must be
  // clear, and at 1.05, where it must be solid.
  const double edge = ball.width / 2.0 * art::kBallDiscShare;
  EXPECT_EQ(ring.PixelAt(c, c)[3], 0);  // the ball shows through
  EXPECT_EQ(ring.PixelAt(c + static_cast<int>(edge * 0.8), c)[3], 0);
  const uint8_t* onRing = ring.PixelAt(c + static_cast<int>(edge + edge * 0.05), c);
  EXPECT_EQ(onRing[3], 255);
  EXPECT_EQ(onRing[0], 255);  // white, for the store to tint
  EXPECT_EQ(ring.PixelAt(0, 0)[3], 0);
}

// Width and pixels per unit must grow together: twice the pixels at twice the density cover the
// same world size.
TEST(BallArtScaleTest, WorldSizeIsTheSameOnA2xScreen) {
  const BallTableRow& row = BallSettings::BuiltInTable()[0];
  const art::Picture one = art::DrawBall(row, 1.0f), two = art::DrawBall(row, 2.0f);
  EXPECT_EQ(two.width, 2 * one.width);
  EXPECT_FLOAT_EQ(one.width / one.info.pixelsPerUnit, two.width / two.info.pixelsPerUnit);
  EXPECT_GE(art::BallPixelSize(0.01f), 8);  // a silly scale still makes a picture
}

TEST(BallArtScaleTest, UnknownPatternDrawsThePlainBall) {
  BallTableRow row = BallSettings::BuiltInTable()[0];
  const art::Picture plain = art::DrawBall(row, 1.0f);
  // The other fields stay as they were, so a match in every byte shows the fallback depends on the
  // pattern name alone.
  row.pattern = "no-such-design";
  EXPECT_EQ(art::DrawBall(row, 1.0f).rgba, plain.rgba);
}

}  // namespace
}  // namespace zz
