// The scenes are registered in build order, each with the content it was given at registration;
// in the window each lets go of the pictures it never shows.
#include "screens/scene_flow.h"

#include "engine/core/scene.h"
#include "game/game_controller.h"
#include "game/game_settings.h"
#include "persistence/data_manager.h"
#include "presentation/art/game_art.h"
#include "presentation/art/menu_art.h"
#include "presentation/art/art_names.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/screens_fixture.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace zz {
namespace {

// Registers the scenes for the window or headless set, loads some of them by name or build index,
// and checks what each one built. Content is handed over at registration, before any load, and a
// frame is run after each load before the results are read. Those come back through SceneManager,
// LastGameScene() or the letGoOfPictures callback.
class SceneFlowTest : public test::ScreensFixture {};

TEST_F(SceneFlowTest, ScenesAreRegisteredInBuildOrder) {
  for (SceneSet set : {SceneSet::Window, SceneSet::Headless}) {
    SCOPED_TRACE(set == SceneSet::Window ? "window" : "headless");
    // Restarting the fixture gives each set the same starting state. The calls stay paired: this
    // ends the set-up before it, and the framework's own tear-down ends the last one.
    TearDown();
    SetUp();
    RegisterScenes(GameSceneContent{}, set);
    ASSERT_EQ(SceneManager::sceneCount(), static_cast<int>(kSceneTable.size()));
    for (const SceneEntry& entry : kSceneTable) EXPECT_EQ(SceneManager::IndexOf(entry.name), BuildIndex(entry.id));
    // Literal indexes still catch a reordering in which the table and BuildIndex change together.
    EXPECT_EQ(SceneManager::IndexOf("Start"), 1);
    EXPECT_EQ(SceneManager::IndexOf("Game"), 2);
  }
}

TEST_F(SceneFlowTest, TheGameSceneBuildsFromTheContentItWasRegisteredWith) {
  std::optional<LevelsError> err;
  GameSettings settings = GameSettings::Shipped(err);
  ASSERT_FALSE(err);
  {
    GameSceneContent content;
    content.gameSettings = &settings;
    content.withCoins = false;
    RegisterScenes(content, SceneSet::Headless);
  }  // the caller's copy is gone
  SceneManager::LoadScene(kGameSceneName);
  Frames(1);
  const GameController* gc = LastGameScene().gc;
  ASSERT_NE(gc, nullptr);
  // Addresses are compared, so a copy of the settings with equal values would not pass.
  EXPECT_EQ(gc->gameSettings, &settings);
  EXPECT_FALSE(gc->withCoins);
}

TEST_F(SceneFlowTest, EachWindowSceneLetsGoOfThePicturesItNeverShows) {
  std::optional<LevelsError> err;
  GameSettings settings = GameSettings::Shipped(err);
  ASSERT_FALSE(err);
  BallSettings balls = BallSettings::BuiltIn(ImageLibrary::Main());
  std::vector<std::vector<std::string>> letGo;
  GameSceneContent content;
  content.gameSettings = &settings;
  content.balls = &balls;
  // Each call stores its whole list as one element, so the size of letGo counts the calls: one
  // after Start, two after Game.
  content.letGoOfPictures = [&letGo](const std::vector<std::string>& names) { letGo.push_back(names); };
  RegisterScenes(content, SceneSet::Window);
  DataManager::Init();
  SceneManager::LoadScene(BuildIndex(SceneId::Start));
  Frames(1);
  ASSERT_EQ(letGo.size(), 1u);
  EXPECT_EQ(letGo[0], std::vector<std::string>{std::string(art::kMakerLogo)});
  // The level is set before the load because it decides which background tile the scene keeps.
  DataManager::instance()->curLevel = 3;
  SceneManager::LoadScene(kGameSceneName);
  Frames(1);
  ASSERT_EQ(letGo.size(), 2u);
  // The menus' pictures, and every background tile but the one this level shows.
  const std::vector<std::string> menus = art::MenuPictureNames();
  // One tile is kept: with 8 menu pictures and 5 tiles the list would hold 8 + 5 - 1 = 12 names.
  // The check stops the test on a wrong size, before std::equal walks the list by the menus'
  // length.
  ASSERT_EQ(letGo[1].size(), menus.size() + art::kBackgroundTileCount - 1);
  EXPECT_TRUE(std::equal(menus.begin(), menus.end(), letGo[1].begin()));
  const int shown = ColorManager::BackgroundIndex(DataManager::instance()->curLevel, art::kBackgroundTileCount);
  // Counting each name shows that the kept tile is absent and that no other tile is missed or
  // listed twice.
  for (int i = 0; i < art::kBackgroundTileCount; ++i)
    EXPECT_EQ(std::count(letGo[1].begin(), letGo[1].end(), art::BackgroundTileName(i)), i == shown ? 0 : 1) << i;
}

TEST_F(SceneFlowTest, HeadlessStandInsBuildNothing) {
  RegisterScenes(GameSceneContent{}, SceneSet::Headless);
  for (SceneId id : {SceneId::Splash, SceneId::Start}) {
    SceneManager::LoadScene(BuildIndex(id));
    Frames(2);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), SceneName(id));
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
  }
}

}  // namespace
}  // namespace zz
