#include "screens/scene_flow.h"

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/image_library.h"
#include "persistence/data_manager.h"
#include "presentation/art/game_art.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/splash_controller.h"

#include <string>

namespace zz {
namespace {

// A stand-in scene that builds nothing.
void BuildEmpty(Scene&) {}

// The scene between two attempts while there are no menus: it credits a won level's coins as
// the start screen does, and goes on to the next attempt.
class StraightToGame : public Component {
 protected:
  void Start() override {
    DataManager* dm = DataManager::instance();
    if (dm->afterGame && dm->gameWin && dm->levelCoins > 0) {
      dm->curCoins += dm->levelCoins;
      dm->levelCoins = 0;
    }
    dm->afterGame = false;
    SceneManager::LoadScene(kGameSceneName);
  }
};

void BuildStraightToGame(Scene&) { Node::Create("StraightToGame")->AddComponent<StraightToGame>(); }

}  // namespace

ColorManager* EnsureSceneTheme(Node* root, const BallSettings* balls, bool applyBall) {
  if (ColorManager* cm = ColorManager::instance.get()) return cm;
  ColorManager* cm = Node::Create("ColorManager", root)->AddComponent<ColorManager>();
  cm->bgTextures = art::BackgroundTiles(ImageLibrary::Main());
  if (balls && applyBall) balls->ApplyColor();
  if (applyBall) cm->UpdateBG();
  return cm;
}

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
        builder = window ? SceneBuilder(BuildStraightToGame) : SceneBuilder(BuildEmpty);
        break;
      case SceneId::Game:
        builder = [content](Scene& scene) { BuildGameScene(scene, content); };
        break;
    }
    SceneManager::Register(std::string(entry.name), std::move(builder));
  }
}

}  // namespace zz
