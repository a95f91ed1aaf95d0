// ColorManager: the theme a ball brings into the shared materials, the result banner after a win
// or a loss, and the background tile picked by level.
#include "presentation/color_manager.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "presentation/ball_settings.h"
#include "presentation/game_colors.h"

#include <gtest/gtest.h>

#include <array>

namespace zz {
namespace {

class ColorManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PreferenceStore::Close();  // a store in memory: nothing touches the disk
    // A DataManager already in the scene is taken as it is, without start-up services.
    dm = Node::Create("DataManager")->AddComponent<DataManager>();
    ASSERT_EQ(DataManager::instance(), dm);
    cm = Node::Create("Theme")->AddComponent<ColorManager>();
    for (Material* m : {&ui, &duo, &banner, &chest, &gameBG, &uiBG}) *m = Material();
    cm->uiMat = &ui;
    cm->uiDuoMat = &duo;
    cm->uiWBMat = &banner;
    cm->uiChestMat = &chest;
    cm->gameBGMat = &gameBG;
    cm->uiBGMat = &uiBG;
  }
  void TearDown() override {
    Engine::Get().Reset();
    PreferenceStore::Close();
  }

  DataManager* dm = nullptr;
  ColorManager* cm = nullptr;
  Material ui{"UI"}, duo{"TwoColor"}, banner{"UI"}, chest{"TwoColor"}, gameBG{"Background"}, uiBG{"Background"};
};

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kNavy{0.1f, 0.1f, 0.3f, 1};

TEST_F(ColorManagerTest, Tutorial_ABallsColoursBecomeTheTheme) {
  EXPECT_EQ(ColorManager::instance.get(), cm);  // the first one registers itself

  cm->SetColor(kRed, kNavy);

  // The accent reaches the menu materials at once...
  EXPECT_EQ(ui.color(), kRed);
  EXPECT_EQ(duo.GetColor("_BlackColor"), kRed);
  EXPECT_EQ(chest.GetColor("_WhiteColor"), kRed);
  // ...the bottom colour both backgrounds, and the game's hit flash is off.
  EXPECT_EQ(gameBG.GetColor("_BottomColor"), kNavy);
  EXPECT_EQ(uiBG.GetColor("_BottomColor"), kNavy);
  EXPECT_EQ(gameBG.GetFloat("_Flash"), 0.0f);
  // Obstacles set up from now on read the new accent.
  EXPECT_EQ(ColorManager::instance->spikeColor, kRed);
  EXPECT_EQ(ColorManager::instance->backColor, kNavy);
}

TEST_F(ColorManagerTest, BannerTakesTheAccentOnlyAfterAWin) {
  struct Case {
    bool gameWin;
    bool bannerTakesAccent;
  };
  const Case cases[] = {{true, true}, {false, false}};
  const Color before{0.2f, 0.6f, 0.2f, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameWin ? "after a win" : "after a loss");
    banner.SetMainColor(before);
    dm->gameWin = c.gameWin;
    cm->SetColor(kRed, kNavy);
    EXPECT_EQ(banner.color(), c.bannerTakesAccent ? kRed : before);
  }
}

TEST_F(ColorManagerTest, ThemeLeavesTheFixedColoursAndTheTile) {
  const Color normal = cm->normalColor, loose = cm->looseColor;
  Texture tile{"tile", 4, 4, TextureWrap::Repeat};
  gameBG.SetTexture("_TileTex", &tile);
  gameBG.SetFloat("_Flash", 0.8f);
  cm->SetColor(kRed, kNavy);
  EXPECT_EQ(cm->normalColor, normal);
  EXPECT_EQ(cm->looseColor, loose);
  EXPECT_EQ(gameBG.GetTexture("_TileTex"), &tile);
  EXPECT_EQ(gameBG.GetFloat("_Flash"), 0.0f);
}

TEST_F(ColorManagerTest, BackgroundTileFollowsTheLevel) {
  std::array<Texture, 4> tiles{};
  for (const Texture& t : tiles) cm->bgTextures.push_back(&t);
  struct Case {
    int level;
    int tile;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {5, 1}, {399, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    dm->curLevel = c.level;
    cm->UpdateBG();
    EXPECT_EQ(gameBG.GetTexture("_TileTex"), &tiles[c.tile]);
    EXPECT_EQ(uiBG.GetTexture("_TileTex"), &tiles[c.tile]);
  }
}

TEST_F(ColorManagerTest, BackgroundIndexStaysInRange) {
  // A stored level that went negative (a damaged store) still picks a real tile.
  EXPECT_EQ(ColorManager::BackgroundIndex(-1, 4), 3);
  EXPECT_EQ(ColorManager::BackgroundIndex(-8, 4), 0);
  EXPECT_EQ(ColorManager::BackgroundIndex(7, 1), 0);
  EXPECT_EQ(ColorManager::BackgroundIndex(7, 0), -1);
}

TEST_F(ColorManagerTest, NoTilesLeavesTheBackgroundAlone) {
  Texture tile{"tile", 4, 4, TextureWrap::Repeat};
  gameBG.SetTexture("_TileTex", &tile);
  dm->curLevel = 3;
  cm->UpdateBG();
  EXPECT_EQ(gameBG.GetTexture("_TileTex"), &tile);
}

TEST_F(ColorManagerTest, OnlyTheFirstLiveManagerRegisters) {
  ColorManager* second = Node::Create("Theme2")->AddComponent<ColorManager>();
  EXPECT_EQ(ColorManager::instance.get(), cm);
  Node::Destroy(cm->node());
  Engine::Get().RunFrames(1);
  EXPECT_EQ(ColorManager::instance.get(), nullptr);  // a destroyed one counts as none
  ColorManager* third = Node::Create("Theme3")->AddComponent<ColorManager>();
  EXPECT_EQ(ColorManager::instance.get(), third);
  (void)second;
}

TEST_F(ColorManagerTest, SelectedBallAppliesItsColours) {
  BallSettings skins;
  for (const char* hex : {"FFFFFFFF", "FF0000FF", "00FF00FF"}) {
    BallSetting b;
    b.ballColor = GameColors::getColorFromHexStr(hex);
    b.backColor = kNavy;
    skins.balls.push_back(b);
  }
  struct Case {
    int curSkin;
    Color accent;
  };
  // A stored skin outside the table (a damaged store) falls back to skin 0.
  const Case cases[] = {{1, kRed}, {2, {0, 1, 0, 1}}, {0, Color::White()}, {7, Color::White()}, {-3, Color::White()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curSkin);
    dm->curSkin = c.curSkin;
    skins.ApplyColor();
    EXPECT_EQ(ui.color(), c.accent);
    EXPECT_EQ(cm->spikeColor, c.accent);
  }
}

TEST_F(ColorManagerTest, SharedMaterialsAreTheDefault) {
  ColorManager* fresh = Node::Create("Fresh")->AddComponent<ColorManager>();
  ThemeMaterials& shared = ThemeMaterials::Shared();
  EXPECT_EQ(fresh->uiMat, &shared.uiMat);
  EXPECT_EQ(fresh->gameBGMat, &shared.gameBGMat);
  EXPECT_EQ(shared.uiDuoMat.shader, "TwoColor");
  EXPECT_EQ(shared.gameBGMat.shader, "Background");
  // A theme set through one manager is what the next scene's manager finds in the materials.
  fresh->SetColor(kRed, kNavy);
  ColorManager* next = Node::Create("Next")->AddComponent<ColorManager>();
  EXPECT_EQ(next->uiMat->color(), kRed);
  EXPECT_EQ(next->uiBGMat->GetColor("_BottomColor"), kNavy);
}

}  // namespace
}  // namespace zz
