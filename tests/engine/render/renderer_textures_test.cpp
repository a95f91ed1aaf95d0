// Pictures as textures: uploaded when new or changed, found by descriptor or name, with the
// colour of transparent pixels taken from their neighbours.
#include "renderer_fixture.h"

namespace zz {
namespace {

class RendererTexturesTest : public test::RendererFixture {};

TEST_F(RendererTexturesTest, TutorialSyncUploadsWhatChangedAndNothingElse) {
  TextureCache& cache = renderer->textures();
  cache.Sync();
  const int first = cache.uploads();
  EXPECT_EQ(first, static_cast<int>(library.size()));
  EXPECT_NE(cache.Find(library.FindSprite("white")), nullptr);
  EXPECT_NE(cache.Find(library.FindTexture("stripe")), nullptr);
  cache.Sync();
  EXPECT_EQ(cache.uploads(), first);  // nothing changed
  AddPicture("white", 8, 8, 8, [](int, int) { return Color(1, 0, 0); });
  AddPicture("new", 4, 4, 8, [](int, int) { return Color(1, 0, 0); });
  cache.Sync();
  EXPECT_EQ(cache.uploads(), first + 2);
}

TEST_F(RendererTexturesTest, DescriptorsFromElsewhereAreFoundByNameAndUnknownOnesAreNot) {
  renderer->textures().Sync();
  const Sprite copy{"white", 8, 8, 8, {0.5f, 0.5f}, {}};
  const Sprite unknown{"nothing", 8, 8, 8, {0.5f, 0.5f}, {}};
  EXPECT_EQ(renderer->textures().Find(&copy), renderer->textures().Find(library.FindSprite("white")));
  EXPECT_EQ(renderer->textures().Find(&unknown), nullptr);
  EXPECT_EQ(renderer->textures().Find(static_cast<const Sprite*>(nullptr)), nullptr);
}

TEST_F(RendererTexturesTest, TwoColorPicturesKnowTheirDarkLayer) {
  renderer->textures().Sync();
  const ImageLibrary::Image* light = renderer->textures().ImageOf(library.FindSprite("duo"));
  ASSERT_NE(light, nullptr);
  ASSERT_NE(light->darkLayer, nullptr);
  EXPECT_NE(renderer->textures().Find(light->darkLayer), nullptr);
}

TEST(TextureBleedTest, TransparentPixelsTakeTheirVisibleNeighboursColourAndStayTransparent) {
  // A red pixel and a green one, with transparent black around them.
  const uint8_t rgba[3 * 1 * 4] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 128};
  std::vector<uint8_t> out;
  TextureCache::BleedTransparentEdges(rgba, 3, 1, out);
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out[4], 127);  // the middle: the average of red and green
  EXPECT_EQ(out[5], 127);
  EXPECT_EQ(out[7], 0);    // still transparent
  EXPECT_EQ(out[0], 255);  // visible pixels are left alone
  EXPECT_EQ(out[11], 128);
}

}  // namespace
}  // namespace zz
