// The level art, the background tiles and the HUD icons: sizes that fit the templates, danger
// told by shape, greys where the game tints, seamless repeats, two-colour layers, and the
// contact sheet.
#include "presentation/art/level_art.h"

#include "engine/render/image_library.h"
#include "presentation/art/art_names.h"
#include "presentation/art/contact_sheet.h"
#include "presentation/art/game_art.h"
#include "presentation/ball_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace zz {
namespace {

using Image = ImageLibrary::Image;

TEST(LevelArtTest, Tutorial_FillTheTemplatesFromTheLibrary) {
  ImageLibrary lib(1.0f);
  // The templates can take the pictures before they are drawn...
  const LevelArt art = art::MakeLevelArt(lib);
  ASSERT_NE(art.wallSpike, nullptr);
  EXPECT_EQ(art.wallSpike->width, 0);
  // ...and show them once the start-up drawing is done.
  art::DrawGameArt(lib, BallSettings::BuiltInTable());
  EXPECT_GT(art.wallSpike->width, 0);
  EXPECT_TRUE(art.wallSpike->hasBorder());  // sliced to any length
  EXPECT_EQ(art.laserBeamTexture, lib.FindTexture(art::kLaserBeam));
  EXPECT_EQ(art.finishTexture->wrap, TextureWrap::Repeat);
  EXPECT_NE(lib.DarkLayerOf(art.cannonBody), nullptr);
  const LevelArt again = art::MakeLevelArt(lib);
  EXPECT_EQ(again.coin, art.coin);
}

class DrawnArtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lib = std::make_unique<ImageLibrary>(1.0f);
    art::DrawGameArt(*lib, BallSettings::BuiltInTable());
  }
  static void TearDownTestSuite() { lib.reset(); }
  static const Image& Get(std::string_view name) {
    const Image* img = lib->Find(name);
    EXPECT_NE(img, nullptr) << name;
    return *img;
  }
  static Vec2 World(const Image& img) { return img.sprite.worldSize(); }
  static int Alpha(const Image& img, int x, int y) { return img.PixelAt(x, y)[3]; }

  static std::unique_ptr<ImageLibrary> lib;
};
std::unique_ptr<ImageLibrary> DrawnArtTest::lib;

TEST_F(DrawnArtTest, SurfacesFitTheTemplateSizes) {
  struct Case {
    std::string_view name;
    float thickness;  // world units
    TextureWrap wrap;
  };
  const Case cases[] = {{art::kWallNormal, 0.68f, TextureWrap::Clamp},
                        {art::kPlatformNormal, 0.68f, TextureWrap::Clamp},
                        {art::kWallSpike, 1.0f, TextureWrap::Repeat},
                        {art::kPlatformSpike, 1.0f, TextureWrap::Repeat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image& img = Get(c.name);
    EXPECT_NEAR(World(img).y, c.thickness, 0.02f);
    EXPECT_EQ(img.texture.wrap, c.wrap);
    const SpriteBorder b = img.sprite.border;
    // Round ends at both sides, nothing sliced across the thickness.
    EXPECT_EQ(b.left, b.right);
    EXPECT_GE(b.left, img.height / 2.0f - 1);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.bottom, 0);
    EXPECT_LT(b.left + b.right, img.width);
    // The shortest draw of each (a wall of 2.6, a platform of 1.96) still has room for its ends.
    EXPECT_LT((b.left + b.right) / img.sprite.pixelsPerUnit, 1.96f);
  }
}

TEST_F(DrawnArtTest, SpikesDifferInShapeNotOnlyInColour) {
  // Along a line a little below the top edge, a plain bar is all transparent; a spiked one
  // crosses tooth after tooth. The same holds at the bottom edge: teeth on both sides.
  auto crossings = [](const Image& img, double share) {
    const int y = static_cast<int>(img.height * share);
    const int x0 = static_cast<int>(img.sprite.border.left), x1 = img.width - static_cast<int>(img.sprite.border.right);
    int changes = 0;
    bool inside = img.PixelAt(x0, y)[3] > 127;
    for (int x = x0 + 1; x < x1; ++x) {
      const bool now = img.PixelAt(x, y)[3] > 127;
      if (now != inside) ++changes;
      inside = now;
    }
    return changes;
  };
  struct Case {
    std::string_view plain, spike;
    int teeth;
  };
  const Case cases[] = {{art::kWallNormal, art::kWallSpike, 5}, {art::kPlatformNormal, art::kPlatformSpike, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spike);
    const Image& plain = Get(c.plain);
    const Image& spike = Get(c.spike);
    for (double share : {0.18, 0.82}) {
      EXPECT_EQ(crossings(plain, share), 0);  // the plain bar's edge is one straight line
      EXPECT_GE(crossings(spike, share), 2 * c.teeth - 1) << "teeth at " << share;
    }
    // The plain top edge is flat: every column of the middle starts at the same row.
    auto firstOpaque = [](const Image& img, int x) {
      for (int y = 0; y < img.height; ++y)
        if (img.PixelAt(x, y)[3] > 127) return y;
      return img.height;
    };
    int lo = plain.height, hi = 0;
    for (int x = static_cast<int>(plain.sprite.border.left); x < plain.width - plain.sprite.border.right; ++x) {
      lo = std::min(lo, firstOpaque(plain, x));
      hi = std::max(hi, firstOpaque(plain, x));
    }
    EXPECT_LE(hi - lo, 1);
  }
}

TEST_F(DrawnArtTest, TintedPicturesAreGreys) {
  const std::string_view names[] = {art::kWallNormal, art::kWallSpike,  art::kPlatformNormal, art::kPlatformSpike,
                                    art::kCannonBody, art::kLaserGun,   art::kBullet,         art::kLaserBeam,
                                    art::kLava,       art::kLavaGlow,   art::kBallOutline,    art::kIconCountdownRing,
                                    art::kIconClose,  art::kIconBack,   art::kUiBar,          art::kIconMultiplier};
  std::vector<std::string> all(std::begin(names), std::end(names));
  all.push_back(ImageLibrary::DarkLayerName(art::kCannonBody));
  all.push_back(ImageLibrary::DarkLayerName(art::kLaserGun));
  for (int i = 0; i < art::kBackgroundTileCount; ++i) all.push_back(art::BackgroundTileName(i));
  for (const std::string& name : all) {
    SCOPED_TRACE(name);
    const Image& img = Get(name);
    int coloured = 0, visible = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = img.PixelAt(x, y);
        if (p[3] == 0) continue;
        ++visible;
        if (std::abs(p[0] - p[1]) > 1 || std::abs(p[1] - p[2]) > 1) ++coloured;
      }
    EXPECT_GT(visible, 0);
    EXPECT_EQ(coloured, 0);
  }
  // The coin is not tinted: it is gold.
  const Image& coin = Get(art::kCoin);
  const uint8_t* middle = coin.PixelAt(coin.width / 2, coin.height / 2);
  EXPECT_GT(middle[0] - middle[2], 80);
}

TEST_F(DrawnArtTest, ObstaclesFitTheirTemplates) {
  struct Case {
    std::string_view name;
    Vec2 world;
  };
  const Case cases[] = {
      {art::kCannonBody, {LevelTemplateSizes::kCannonBodyWidth, LevelTemplateSizes::kCannonBodyHeight}},
      {art::kLaserGun, {LevelTemplateSizes::kLaserGunSize, LevelTemplateSizes::kLaserGunSize}},
      {art::kLaserBeam, {1, 0.68f}},  // one unit of the beam's draw height: it repeats once per unit
      {art::kFinishLine, {1.28f, LevelTemplateSizes::kFinishHeight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(World(Get(c.name)).x, c.world.x, 0.02f);
    EXPECT_NEAR(World(Get(c.name)).y, c.world.y, 0.02f);
  }
  // The coin's and the bullet's round shapes match their trigger areas.
  auto opaqueRadius = [](const Image& img) {
    const int y = img.height / 2;
    int x = 0;
    while (x < img.width / 2 && img.PixelAt(x, y)[3] < 128) ++x;
    return (img.width / 2.0 - x) / img.sprite.pixelsPerUnit;
  };
  EXPECT_NEAR(opaqueRadius(Get(art::kCoin)), LevelTemplateSizes::kCoinRadius, 0.03);
  EXPECT_GE(opaqueRadius(Get(art::kBullet)), LevelTemplateSizes::kBulletRadius - 0.02);
}

TEST_F(DrawnArtTest, TwoColourLayersSplitTheBody) {
  for (std::string_view name : {art::kCannonBody, art::kLaserGun}) {
    SCOPED_TRACE(name);
    const Image& light = Get(name);
    const Image* dark = lib->DarkLayerOf(&light.sprite);
    ASSERT_NE(dark, nullptr);
    ASSERT_EQ(dark->width, light.width);
    ASSERT_EQ(dark->height, light.height);
    EXPECT_EQ(dark->sprite.pivot, light.sprite.pivot);
    int lightOutside = 0, darkOnly = 0, both = 0;
    for (int y = 0; y < light.height; ++y)
      for (int x = 0; x < light.width; ++x) {
        const int l = light.PixelAt(x, y)[3], d = dark->PixelAt(x, y)[3];
        if (l > 200 && d < 50) ++lightOutside;  // the light layer never leaves the body
        if (d > 200 && l < 50) ++darkOnly;      // the parts the charge colours
        if (d > 200 && l > 200) ++both;
      }
    EXPECT_EQ(lightOutside, 0);
    EXPECT_GT(darkOnly, light.width * light.height / 40);
    EXPECT_GT(both, darkOnly);
  }
}

TEST_F(DrawnArtTest, RepeatingPicturesJoinWithoutSeams) {
  // The last column runs on into the first one as smoothly as neighbouring columns do.
  // What shows of two pixels differs by (premultiplied, as drawn).
  auto step = [](const uint8_t* p, const uint8_t* q) {
    double sum = std::abs(p[3] - q[3]);
    for (int ch = 0; ch < 3; ++ch) sum += std::abs(p[ch] * p[3] - q[ch] * q[3]) / 255.0;
    return sum;
  };
  auto columnStep = [&](const Image& img, int a, int b) {
    double sum = 0;
    for (int y = 0; y < img.height; ++y) sum += step(img.PixelAt(a, y), img.PixelAt(b, y));
    return sum / img.height;
  };
  auto rowStep = [&](const Image& img, int a, int b) {
    double sum = 0;
    for (int x = 0; x < img.width; ++x) sum += step(img.PixelAt(x, a), img.PixelAt(x, b));
    return sum / img.width;
  };
  std::vector<std::string> names = {std::string(art::kLaserBeam), std::string(art::kLava), std::string(art::kLavaGlow)};
  for (int i = 0; i < art::kBackgroundTileCount; ++i) names.push_back(art::BackgroundTileName(i));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Image& img = Get(name);
    EXPECT_EQ(img.texture.wrap, TextureWrap::Repeat);
    double typical = 0;
    for (int x = 1; x < img.width; ++x) typical = std::max(typical, columnStep(img, x - 1, x));
    EXPECT_LE(columnStep(img, img.width - 1, 0), typical + 1);
    if (name.starts_with("bg_tile")) {
      double typicalRow = 0;
      for (int y = 1; y < img.height; ++y) typicalRow = std::max(typicalRow, rowStep(img, y - 1, y));
      EXPECT_LE(rowStep(img, img.height - 1, 0), typicalRow + 1);
    }
  }
}

TEST_F(DrawnArtTest, FinishLineKeepsItsChequerWhenRepeated) {
  const Image& line = Get(art::kFinishLine);
  const int rows = 2, columns = 4;  // an even count, so repeats alternate on
  const int rail = static_cast<int>(0.05 * line.sprite.pixelsPerUnit) + 1;
  const int squareH = (line.height - 2 * rail) / rows;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const uint8_t* p = line.PixelAt((2 * c + 1) * line.width / (2 * columns), rail + squareH * r + squareH / 2);
      EXPECT_EQ(p[0] > 128, (r + c) % 2 == 0) << r << "," << c;
      EXPECT_EQ(p[3], 255);
    }
}

TEST_F(DrawnArtTest, LavaSitsOnItsSurface) {
  const Image& lava = Get(art::kLava);
  const Image& glow = Get(art::kLavaGlow);
  // The node is on the mean surface: above the pivot the waves come and go, below it is lava.
  const int pivotRow = static_cast<int>(lava.height * (1 - lava.sprite.pivot.y));
  int solidBelow = 0;
  for (int x = 0; x < lava.width; ++x) solidBelow += Alpha(lava, x, pivotRow + lava.height / 8) == 255;
  EXPECT_EQ(solidBelow, lava.width);
  EXPECT_EQ(Alpha(lava, 0, 0), 0);
  EXPECT_GT(lava.sprite.border.top, 0);  // the waves are kept when the body is stretched
  // The glow is strongest at the surface and fades away upwards.
  const int glowPivotRow = static_cast<int>(glow.height * (1 - glow.sprite.pivot.y));
  EXPECT_GT(Alpha(glow, 10, glowPivotRow), 180);
  EXPECT_EQ(Alpha(glow, 10, 0), 0);
  EXPECT_GE(World(lava).x, 15);  // wider than the view of the column
}

TEST_F(DrawnArtTest, EveryPictureIsThere) {
  std::vector<std::string> names = {std::string(art::kFinishDecoration), std::string(art::kIconCoin),
                                    std::string(art::kIconProgressMarker), std::string(art::kIconTapHand),
                                    std::string(art::kUiPanel), std::string(art::kUiCircle)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Image& img = Get(name);
    EXPECT_GT(img.width, 0);
    EXPECT_EQ(img.pixels.size(), static_cast<std::size_t>(img.width) * img.height * 4);
  }
  // HUD pictures are measured in canvas units: 100 per unit at every scale.
  EXPECT_FLOAT_EQ(Get(art::kIconCoin).sprite.pixelsPerUnit, 100);
  EXPECT_EQ(art::BackgroundTiles(*lib).size(), static_cast<std::size_t>(art::kBackgroundTileCount));
  EXPECT_EQ(art::BackgroundTiles(*lib)[2], lib->FindTexture(art::BackgroundTileName(2)));
}

TEST(LevelArtScaleTest, RedrawnFor2xTheSpritesStayAndKeepTheirWorldSize) {
  ImageLibrary lib(1.0f);
  art::DrawGameArt(lib, BallSettings::BuiltInTable());
  const LevelArt art = art::MakeLevelArt(lib);
  const Vec2 wall = art.wallSpike->worldSize(), cannon = art.cannonBody->worldSize();
  const float border = art.wallSpike->border.left;
  const uint32_t version = lib.ImageOf(art.wallSpike)->version;
  lib.SetPixelScale(2.0f);
  art::DrawGameArt(lib, BallSettings::BuiltInTable());
  EXPECT_EQ(art::MakeLevelArt(lib).wallSpike, art.wallSpike);
  EXPECT_GT(lib.ImageOf(art.wallSpike)->version, version);
  EXPECT_NEAR(art.wallSpike->worldSize().x, wall.x, 0.02f);
  EXPECT_NEAR(art.cannonBody->worldSize().y, cannon.y, 0.02f);
  EXPECT_NEAR(art.wallSpike->border.left, 2 * border, 1.0f);  // borders are pixels: twice as many
}

TEST(ContactSheetTest, WritesAPngAndSaysWhyWhenItCannot) {
  ImageLibrary lib(1.0f);
  art::DrawGameArt(lib, BallSettings::BuiltInTable());
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("zz-art-sheet-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(art::WriteContactSheet(lib, BallSettings::BuiltInTable(), out.string(), error)) << error;
  std::ifstream png(out, std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::filesystem::remove(out);
  // Set ZIGZAG_ART_SHEET=/tmp/art.png to keep a sheet to look at.
  if (const char* keep = std::getenv("ZIGZAG_ART_SHEET")) art::WriteContactSheet(lib, BallSettings::BuiltInTable(), keep, error);

  EXPECT_FALSE(art::WriteContactSheet(lib, BallSettings::BuiltInTable(), "/no/such/folder/sheet.png", error));
  EXPECT_NE(error.find("/no/such/folder/sheet.png"), std::string::npos);
}

}  // namespace
}  // namespace zz
