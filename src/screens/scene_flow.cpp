/*
 * Registers a builder under the name of each entry in kSceneTable, and supplies the colour manager
 * and picture lists that go with those scenes. Nothing is built at registration: each builder runs
 * when its scene is loaded, from its own copy of the content. That copy still holds pointers such
 * as `balls`, so the objects behind them must outlive the registered scenes.
 */
#include "screens/scene_flow.h"

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/image_library.h"
#include "persistence/data_manager.h"
#include "presentation/art/art_names.h"
#include "presentation/art/game_art.h"
#include "presentation/art/menu_art.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/splash_controller.h"
#include "screens/start/start_scene.h"

#include <string>

namespace zz {
namespace {

// A stand-in scene that builds nothing.
void BuildEmpty(Scene&) {}

// The menus' pictures, and the background tiles of the other levels: a level shows one.
std::vector<std::string> PicturesTheGameSceneNeverShows() {
  std::vector<std::string> names = art::MenuPictureNames();
  const DataManager* dm = DataManager::instance();
  // Without a DataManager the level counts as 0, so the kept tile is the one level 0 shows.
  const int shown = ColorManager::BackgroundIndex(dm ? dm->curLevel : 0, art::kBackgroundTileCount);
  for (int i = 0; i < art::kBackgroundTileCount; ++i)
    if (i != shown) names.push_back(art::BackgroundTileName(i));
  return names;
}


}  // namespace

ColorManager* EnsureSceneTheme(Node* root, const BallSettings* balls, bool applyBall) {
  // A live manager is returned untouched; `root`, `balls` and `applyBall` then have no effect.
  if (ColorManager* cm = ColorManager::instance.get()) return cm;
  ColorManager* cm = Node::Create("ColorManager", root)->AddComponent<ColorManager>();
  cm->bgTextures = art::BackgroundTiles(ImageLibrary::Main());
  if (balls && applyBall) balls->ApplyColor();
  if (applyBall) cm->UpdateBG();
  return cm;
}

std::vector<std::string_view> FirstFramePictures() { return {art::kMakerLogo, art::kUiPanel}; }

void RegisterScenes(const GameSceneContent& content, SceneSet set) {
  const bool window = set == SceneSet::Window;
  for (const SceneEntry& entry : kSceneTable) {
    SceneBuilder builder;
    switch (entry.id) {
      case SceneId::Splash:
        if (window)
          builder = [content](Scene& scene) { BuildSplashScene(scene, content); };
        else
          builder = BuildEmpty;
        break;
      case SceneId::Start:
        if (window)
          builder = [content](Scene& scene) {
            // The hooks are optional, and calling an empty std::function throws, hence the tests.
            if (content.awaitArt) content.awaitArt();
            // The maker's logo shows on the splash alone.
            if (content.letGoOfPictures) content.letGoOfPictures({std::string(art::kMakerLogo)});
            BuildStartScene(scene, content);
          };
        else
          builder = BuildEmpty;
        break;
      case SceneId::Game:
        builder = [content](Scene& scene) {
          if (content.awaitArt) content.awaitArt();
          // The list is worked out when the scene is built, not at registration, so it follows the
          // curLevel of that moment.
          if (content.letGoOfPictures) content.letGoOfPictures(PicturesTheGameSceneNeverShows());
          BuildGameScene(scene, content);
        };
        break;
    }
    SceneManager::Register(std::string(entry.name), std::move(builder));
  }
}

}  // namespace zz
