// The art drawn on workers while the game runs: taken into the library a few pictures at a time,
// in the same order and with the same bytes as when it is all drawn at once; the pictures drawn
// on demand put in by a footprint that matches what they draw; each picture able to draw itself
// again once its pixels are let go.
#include "presentation/art/art_loader.h"

#include "engine/render/image_library.h"
#include "engine/render/renderer_software.h"
#include "engine/render/renderer_textures.h"
#include "presentation/art/art_names.h"
#include "presentation/art/game_art.h"
#include "presentation/art/menu_art.h"
#include "presentation/art/reward_art.h"
#include "presentation/ball_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zz {
namespace {

TEST(ArtLoaderTest, PicturesComeInAFewAtATimeInOrderAndMatchTheArtDrawnAtOnce) {
  const auto& balls = BallSettings::BuiltInTable();
  ImageLibrary atOnce(1.0f);
  art::DrawGameArt(atOnce, balls);

  ImageLibrary loaded(1.0f);
  std::vector<art::ArtJob> jobs = art::GameArtJobs(balls, 1.0f);
  // The first frame's pictures go first, in the order asked; a name no job draws is passed over.
  ASSERT_EQ(art::MoveToFront(jobs, {art::kUiPanel, "no such picture", art::kMakerLogo}), 2u);
  EXPECT_EQ(jobs[0].label, art::kUiPanel);
  EXPECT_EQ(jobs[1].label, art::kMakerLogo);

  art::ArtLoader loader;
  loader.Start(std::move(jobs), 3);
  int calls = 0;
  std::size_t before = 0;
  while (!loader.TakeReady(loaded, 5)) {
    ASSERT_LE(loaded.size() - before, 6u);  // five, or six when the last was a two-layer picture
    before = loaded.size();
    ++calls;
  }
  EXPECT_GT(calls, 0);
  loader.Finish(loaded);  // nothing left: a no-op
  EXPECT_EQ(loader.pictures(), static_cast<int>(atOnce.size()));
  ASSERT_EQ(loaded.size(), atOnce.size());
  EXPECT_EQ(loaded.images()[0].name, art::kUiPanel);
  int onDemand = 0;
  for (const ImageLibrary::Image& a : atOnce.images()) {
    const ImageLibrary::Image* b = loaded.Find(a.name);
    ASSERT_NE(b, nullptr) << a.name;
    EXPECT_TRUE(b->redraw) << a.name;
    EXPECT_EQ(b->width, a.width) << a.name;
    EXPECT_EQ(b->height, a.height) << a.name;
    EXPECT_EQ(b->sprite.pixelsPerUnit, a.sprite.pixelsPerUnit) << a.name;
    EXPECT_EQ(b->sprite.pivot, a.sprite.pivot) << a.name;
    if (!b->onDemand) {
      EXPECT_EQ(a.pixels, b->pixels) << a.name;
      continue;
    }
    ++onDemand;
    EXPECT_FALSE(b->holdsPixels()) << a.name;  // nothing drawn until it is shown
    std::vector<uint8_t> scratch;
    const uint8_t* drawn = loaded.Pixels(*b, scratch);
    ASSERT_NE(drawn, nullptr) << a.name;
    EXPECT_TRUE(std::equal(a.pixels.begin(), a.pixels.end(), drawn)) << a.name;
  }
  // Every ball, the chest's frames and its rays.
  EXPECT_EQ(onDemand, static_cast<int>(balls.size()) + art::kChestFrameCount + 1);
}

TEST(ArtLoaderTest, APictureLetGoIsDrawnAgainToTheSameBytesEvenOneOfAPair) {
  ImageLibrary lib(1.0f);
  art::DrawGameArt(lib, BallSettings::BuiltInTable());
  // A two-colour picture's job draws both layers; each layer redraws to its own bytes.
  const ImageLibrary::Image* light = nullptr;
  for (const ImageLibrary::Image& img : lib.images())
    if (img.darkLayer) light = &img;
  ASSERT_NE(light, nullptr);
  for (const ImageLibrary::Image* img : {light, light->darkLayer, lib.Find(art::BallPictureName(3))}) {
    const std::vector<uint8_t> kept = img->pixels;
    EXPECT_EQ(lib.ReleasePixels(*img), kept.size()) << img->name;
    EXPECT_FALSE(img->holdsPixels());
    std::vector<uint8_t> scratch;
    const uint8_t* again = lib.Pixels(*img, scratch);
    ASSERT_NE(again, nullptr) << img->name;
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), again)) << img->name;
  }
}

TEST(ArtLoaderTest, OnceTheGameArtIsUploadedTheLibraryHoldsNoPixelsAndShowsWhatItDrawsAgain) {
  ImageLibrary lib(1.0f);
  art::DrawGameArt(lib, BallSettings::BuiltInTable(), 0, -1, art::OnDemandArt::Describe);
  SoftwareRenderTarget target(16, 16);
  ASSERT_TRUE(target.ok()) << target.error();
  TextureCache cache(target.renderer());
  cache.SetLibrary(&lib);
  cache.Sync();
  EXPECT_GT(cache.releasedBytes(), size_t{1} << 20);
  // The store shows every ball and the chest opens: each drawn when first shown, then let go.
  for (const ImageLibrary::Image& img : lib.images()) {
    if (img.width == 0) continue;
    EXPECT_NE(cache.Find(&img), nullptr) << img.name;
  }
  EXPECT_EQ(lib.pixelBytes(), 0u);
}

TEST(ArtLoaderTest, ARunOfTheGameSceneAloneMakesNothingOfTheMenus) {
  const auto& balls = BallSettings::BuiltInTable();
  auto names = [](const std::vector<art::ArtJob>& jobs) {
    std::vector<std::string> out;
    for (const art::ArtJob& j : jobs) out.push_back(j.label);
    return out;
  };
  const std::vector<std::string> all = names(art::GameArtJobs(balls, 1.0f));
  const std::vector<std::string> game = names(art::GameArtJobs(balls, 1.0f, 2, /*withMenus=*/false));
  auto has = [](const std::vector<std::string>& v, std::string_view name) {
    return std::find(v.begin(), v.end(), name) != v.end();
  };
  for (std::string_view menu : {art::kMakerLogo, art::kGameLogo, art::kIconSettings, art::kIconGift, art::kChestRays}) {
    EXPECT_TRUE(has(all, menu)) << menu;
    EXPECT_FALSE(has(game, menu)) << menu;
  }
  for (std::string_view inPlay : {art::kLava, art::kUiPanel, art::kIconCoin, art::kBallOutline})
    EXPECT_TRUE(has(game, inPlay)) << inPlay;
  EXPECT_TRUE(has(game, art::BallPictureName(2)));
  EXPECT_FALSE(has(game, art::BallPictureName(3)));
  // What the game scene lets go of is exactly what it leaves out, the other balls aside.
  const std::vector<std::string> menus = art::MenuPictureNames();
  for (const std::string& name : menus) {
    EXPECT_TRUE(has(all, name)) << name;
    EXPECT_FALSE(has(game, name)) << name;
  }
  const std::vector<std::string> full = names(art::GameArtJobs(balls, 1.0f, 2));
  for (const std::string& name : full) EXPECT_TRUE(has(game, name) || has(menus, name)) << name;
}

TEST(ArtLoaderTest, ALoaderDroppedBeforeItsPicturesAreTakenWaitsForItsWorkers) {
  art::ArtLoader loader;
  loader.Start(art::GameArtJobs(BallSettings::BuiltInTable(), 1.0f), 2);
  EXPECT_TRUE(loader.started());
  // Leaving the scope joins the workers; a sanitizer run sees any that outlived it.
}

}  // namespace
}  // namespace zz
