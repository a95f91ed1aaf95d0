// Pictures as textures: uploaded when new or changed, found by descriptor or name, with the
// colour of transparent pixels taken from their neighbours; a picture that can be drawn again
// keeps no pixels once it is a texture, and one let go is drawn again when next shown.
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

// A picture drawn by a counted Redraw (solid `colour`, `w` x `h`), as the game's art is set.
struct RedrawnPicture {
  int draws = 0;
  void Set(ImageLibrary& library, std::string_view name, int w, int h, uint8_t red, int redrawnWidth = -1) {
    const int rw = redrawnWidth < 0 ? w : redrawnWidth;
    auto paint = [red](int pw, int ph) {
      std::vector<uint8_t> rgba(static_cast<size_t>(pw) * ph * 4);
      for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red, rgba[i + 3] = 255;
      return rgba;
    };
    library.SetPixels(name, w, h, paint(w, h), PictureInfo{}, [this, paint, rw, h](std::vector<uint8_t>& out) {
      ++draws;
      out = paint(rw, h);
      return true;
    });
  }
};

TEST_F(RendererTexturesTest, APictureThatCanBeDrawnAgainKeepsNoPixelsOnceItIsATexture) {
  RedrawnPicture art;
  art.Set(library, "art", 16, 8, 200);
  const size_t heldBefore = library.pixelBytes();
  TextureCache& cache = renderer->textures();
  cache.Sync();
  const ImageLibrary::Image* img = library.Find("art");
  ASSERT_NE(cache.Find(img), nullptr);
  EXPECT_FALSE(img->holdsPixels());
  EXPECT_EQ(img->PixelAt(0, 0), nullptr);
  EXPECT_EQ(cache.releasedBytes(), 16u * 8 * 4);
  EXPECT_EQ(library.pixelBytes(), heldBefore - 16 * 8 * 4);
  EXPECT_EQ(art.draws, 0);  // the first upload used the pixels it was given
  // Test pictures set without a Redraw keep theirs: nothing could make them again.
  EXPECT_TRUE(library.Find("white")->holdsPixels());

  // The pixels are asked for again (a second renderer on the library): drawn anew, the same
  // picture on screen, and let go again.
  SoftwareRenderTarget second(8, 8);
  ASSERT_TRUE(second.ok());
  TextureCache other(second.renderer());
  other.SetLibrary(&library);
  other.Sync();
  EXPECT_EQ(art.draws, 1);
  ASSERT_NE(other.Find(img), nullptr);
  EXPECT_FALSE(img->holdsPixels());
  std::vector<uint8_t> scratch;
  const uint8_t* again = library.Pixels(*img, scratch);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[0], 200);
  EXPECT_EQ(again[3], 255);
}

TEST_F(RendererTexturesTest, APictureOnDemandIsDrawnAndUploadedByTheFirstFrameThatShowsIt) {
  int draws = 0;
  ASSERT_TRUE(library.SetOnDemand("chest", 4, 2, PictureInfo{}, [&draws](std::vector<uint8_t>& rgba) {
    ++draws;
    rgba.assign(4 * 2 * 4, 255);
    return true;
  }));
  EXPECT_FALSE(library.SetOnDemand("no redraw", 4, 2, PictureInfo{}, {}));
  TextureCache& cache = renderer->textures();
  cache.Sync();
  const int uploads = cache.uploads();
  EXPECT_EQ(draws, 0);  // known by its size alone until shown
  EXPECT_EQ(library.Find("chest")->sprite.width, 4);
  ASSERT_NE(cache.Find(library.FindSprite("chest")), nullptr);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(cache.uploads(), uploads + 1);
  EXPECT_FALSE(library.Find("chest")->holdsPixels());
  cache.Find(library.FindSprite("chest"));
  cache.Sync();
  EXPECT_EQ(draws, 1);  // once
  EXPECT_EQ(cache.uploads(), uploads + 1);
}

TEST_F(RendererTexturesTest, APictureLetGoIsDrawnAgainWhenNextShownAndOneThatCannotBeIsKept) {
  RedrawnPicture art;
  art.Set(library, "logo", 16, 8, 200);
  TextureCache& cache = renderer->textures();
  cache.Sync();
  ASSERT_NE(cache.Find(library.FindSprite("logo")), nullptr);
  ASSERT_NE(cache.Find(library.FindSprite("white")), nullptr);
  const int uploads = cache.uploads();
  const uint64_t generation = cache.generation();
  // "white" has no Redraw: nothing could make it again, so its texture stays.
  EXPECT_EQ(cache.LetGo({"logo", "white", "no such picture"}), 16u * 8 * 4);
  EXPECT_NE(cache.generation(), generation);
  EXPECT_EQ(cache.LetGo({"logo"}), 0u);  // already gone
  cache.Sync();
  EXPECT_EQ(art.draws, 0);  // not drawn until shown
  EXPECT_EQ(cache.uploads(), uploads);
  SDL_Texture* again = cache.Find(library.FindSprite("logo"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(art.draws, 1);
  EXPECT_EQ(cache.uploads(), uploads + 1);
  EXPECT_FALSE(library.Find("logo")->holdsPixels());
  int w = 0, h = 0;
  SDL_QueryTexture(again, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(cache.Find(library.FindSprite("logo")), again);
  EXPECT_EQ(art.draws, 1);
}

TEST_F(RendererTexturesTest, ARedrawOfTheWrongSizeMakesNoTextureRatherThanAWrongOne) {
  RedrawnPicture art;
  art.Set(library, "art", 16, 8, 200, /*redrawnWidth=*/15);
  renderer->textures().Sync();  // uploaded from the pixels it came with, then let go
  SoftwareRenderTarget second(8, 8);
  ASSERT_TRUE(second.ok());
  TextureCache other(second.renderer());
  other.SetLibrary(&library);
  other.Sync();
  EXPECT_EQ(art.draws, 1);
  EXPECT_EQ(other.Find(library.Find("art")), nullptr);
  std::vector<uint8_t> scratch;
  EXPECT_EQ(library.Pixels(*library.Find("art"), scratch), nullptr);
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
