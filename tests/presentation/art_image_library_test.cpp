// ImageLibrary: pictures by name as straight-alpha pixels, with descriptors that never move.
#include "engine/render/image_library.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zz {
namespace {

TEST(ImageLibraryTest, Tutorial_ACairoPictureIntoTheLibrary) {
  ImageLibrary lib(2.0f);
  // Draw a half-transparent red square with cairo (premultiplied pixels)...
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  PictureInfo info;
  info.pixelsPerUnit = 2;
  info.pivot = {0.5f, 0};
  info.border = {1, 0, 1, 0};
  info.wrap = TextureWrap::Repeat;
  // ...and hand it over: the library keeps straight alpha.
  const ImageLibrary::Image& img = lib.SetFromPremultipliedArgb32(
      "square", 4, 2, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), info);
  cairo_surface_destroy(s);

  const uint8_t* p = img.PixelAt(3, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
  EXPECT_NEAR(p[3], 128, 1);
  // The descriptors the game and the renderer read.
  const Sprite* sprite = lib.FindSprite("square");
  ASSERT_EQ(sprite, &img.sprite);
  EXPECT_EQ(sprite->name, "square");
  EXPECT_EQ(sprite->width, 4);
  EXPECT_EQ(sprite->worldSize(), Vec2(2, 1));
  EXPECT_EQ(sprite->border, (SpriteBorder{1, 0, 1, 0}));
  EXPECT_EQ(lib.FindTexture("square")->wrap, TextureWrap::Repeat);
  EXPECT_EQ(lib.ImageOf(sprite), &img);
  EXPECT_EQ(img.version, 1u);
  EXPECT_FLOAT_EQ(lib.pixelScale(), 2.0f);
}

// One premultiplied ARGB32 pixel, as cairo stores it.
std::vector<uint8_t> Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  const uint32_t word = (a << 24) | (r << 16) | (g << 8) | b;
  std::vector<uint8_t> bytes(4);
  std::memcpy(bytes.data(), &word, 4);
  return bytes;
}

TEST(ImageLibraryTest, UnpremultipliesEveryChannel) {
  struct Case {
    uint32_t a, r, g, b;
    uint8_t want[4];
  };
  const Case cases[] = {
      {255, 10, 20, 30, {10, 20, 30, 255}},
      {128, 128, 64, 0, {255, 128, 0, 128}},
      {51, 51, 10, 0, {255, 50, 0, 51}},
      {1, 1, 0, 0, {255, 0, 0, 1}},
      {0, 0, 0, 0, {0, 0, 0, 0}},
      {10, 200, 0, 0, {255, 0, 0, 10}},  // a broken value above alpha is held at 255
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a=" << c.a << " r=" << c.r);
    const std::vector<uint8_t> src = Argb(c.a, c.r, c.g, c.b);
    uint8_t out[4];
    ImageLibrary::ConvertPremultipliedArgb32(src.data(), 1, 1, 4, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.want, c.want + 4));
  }
}

TEST(ImageLibraryTest, TransparentPixelsTakeTheirNeighboursColour) {
  // An opaque green pixel between two transparent ones, in rows with a padded stride.
  std::vector<uint8_t> src(2 * 16, 0);
  const std::vector<uint8_t> green = Argb(255, 0, 200, 0);
  std::memcpy(src.data() + 4, green.data(), 4);
  uint8_t out[2 * 3 * 4];
  ImageLibrary::ConvertPremultipliedArgb32(src.data(), 3, 2, 16, out);
  for (int i : {0, 2, 3, 4, 5}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out[i * 4 + 1], 200);  // filtering at the edge blends towards green, not black
    EXPECT_EQ(out[i * 4 + 3], 0);    // and they stay transparent
  }
  EXPECT_EQ(out[1 * 4 + 3], 255);
}

TEST(ImageLibraryTest, EntriesKeepTheirAddressesAsPicturesChange) {
  ImageLibrary lib;
  ImageLibrary::Image& reserved = lib.Reserve("ball_00");
  const Sprite* sprite = &reserved.sprite;
  EXPECT_EQ(sprite->width, 0);  // not drawn yet
  EXPECT_EQ(reserved.version, 0u);

  // Many more pictures do not move the first one.
  for (int i = 0; i < 500; ++i) lib.Reserve("extra_" + std::to_string(i));
  const uint64_t before = lib.version();
  PictureInfo info;
  info.pixelsPerUnit = 128;
  ASSERT_TRUE(lib.SetPixels("ball_00", 2, 2, std::vector<uint8_t>(16, 255), info));
  EXPECT_EQ(lib.FindSprite("ball_00"), sprite);
  EXPECT_EQ(sprite->width, 2);
  EXPECT_EQ(reserved.version, 1u);
  // Redrawn for a 2x screen: the same sprite, a new version, the same world size.
  info.pixelsPerUnit = 256;
  ASSERT_TRUE(lib.SetPixels("ball_00", 4, 4, std::vector<uint8_t>(64, 255), info));
  EXPECT_EQ(lib.FindSprite("ball_00"), sprite);
  EXPECT_EQ(reserved.version, 2u);
  EXPECT_EQ(sprite->worldSize(), Vec2(4 / 256.0f, 4 / 256.0f));
  EXPECT_EQ(lib.version(), before + 2);
  EXPECT_EQ(lib.size(), 501u);
  EXPECT_EQ(lib.images().front().name, "ball_00");  // creation order
  EXPECT_EQ(lib.pixelBytes(), 64u);
}

TEST(ImageLibraryTest, WrongSizedBufferIsRefused) {
  ImageLibrary lib;
  PictureInfo info;
  ASSERT_TRUE(lib.SetPixels("p", 1, 1, std::vector<uint8_t>(4, 9), info));
  EXPECT_FALSE(lib.SetPixels("p", 2, 2, std::vector<uint8_t>(4, 1), info));
  EXPECT_FALSE(lib.SetPixels("q", -1, 2, {}, info));
  EXPECT_EQ(lib.Find("p")->width, 1);
  EXPECT_EQ(lib.Find("p")->pixels[0], 9);
  EXPECT_EQ(lib.Find("q"), nullptr);
}

TEST(ImageLibraryTest, LookupsOfUnknownThingsAnswerNull) {
  ImageLibrary lib;
  lib.Reserve("a");
  Sprite foreign;
  Texture stranger;
  EXPECT_EQ(lib.Find("b"), nullptr);
  EXPECT_EQ(lib.FindSprite(""), nullptr);
  EXPECT_EQ(lib.FindTexture("A"), nullptr);
  EXPECT_EQ(lib.ImageOf(&foreign), nullptr);
  EXPECT_EQ(lib.ImageOf(&stranger), nullptr);
  EXPECT_EQ(lib.ImageOf(static_cast<const Sprite*>(nullptr)), nullptr);
  EXPECT_EQ(lib.DarkLayerOf(&foreign), nullptr);
  EXPECT_EQ(lib.Find("a")->PixelAt(0, 0), nullptr);  // no pixels yet
}

TEST(ImageLibraryTest, TwoColourLayersPairInEitherOrder) {
  ImageLibrary lib;
  const ImageLibrary::Image& cannon = lib.Reserve("cannon");
  const ImageLibrary::Image& cannonDark = lib.Reserve(ImageLibrary::DarkLayerName("cannon"));
  const ImageLibrary::Image& gunDark = lib.Reserve("gun.dark");
  const ImageLibrary::Image& gun = lib.Reserve("gun");
  EXPECT_EQ(lib.DarkLayerOf(&cannon.sprite), &cannonDark);
  EXPECT_EQ(lib.DarkLayerOf(&gun.sprite), &gunDark);
  EXPECT_EQ(lib.DarkLayerOf(&cannonDark.sprite), nullptr);
  EXPECT_EQ(lib.Reserve(".dark").darkLayer, nullptr);  // a bare suffix names no layer
}

TEST(ImageLibraryTest, ScaleIsAlwaysPositive) {
  ImageLibrary lib(0);
  EXPECT_FLOAT_EQ(lib.pixelScale(), 1);
  lib.SetPixelScale(-2);
  EXPECT_FLOAT_EQ(lib.pixelScale(), 1);
  lib.SetPixelScale(3);
  EXPECT_FLOAT_EQ(lib.pixelScale(), 3);
}

}  // namespace
}  // namespace zz
