// GameScene: the builder of the scene "Game", one attempt at one level, made in code. It holds:
//   the camera rig "CameraRig" at (0, 0, -10) with the main camera on its child "MainCamera";
//   the game loop "GameController" with the five level templates, the finish line, the effect
//     pools (coin pickup, loss, win), the dust puff and the super ball effects, the text pool;
//   the ball "Ball" (layer 8): a dynamic body with a solid circle and a slightly smaller trigger
//     circle on its child "BallArea", its trail, super ball particles and looping sound;
//   the lava (its deadly area on layer 10);
//   a screen canvas with the HUD, the tutorial's hint and the continue popup (hidden);
//   the links through which the game loop reaches the HUD, the popup and the scene cover.
//
//   GameSceneContent content;
//   content.gameSettings = &settings;              // the level table (required)
//   content.balls = &skins;                         // the skin table (null: no pictures)
//   RegisterScenes(content, SceneSet::Headless);    // src/screens/scene_flow.h
//   SceneManager::LoadScene(kGameSceneName);        // an attempt at DataManager's curLevel
//
// Pictures come from the image library by name; headless, nothing is drawn and everything plays
// the same. The level number, skin and tutorial flag come from DataManager at the scene's set-up.
#pragma once

#include "game/scene_table.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

class BallSettings;
class Camera;
class Canvas;
class ContinueController;
class GameController;
class GameSettings;
class GameUIController;
class LavaScript;
class Node;
class PlayerController;
class Scene;
class TutorController;

inline constexpr std::string_view kGameSceneName = SceneName(SceneId::Game);

// What the scenes are built with, captured when they are registered (not owned; must outlive
// the scenes built from it).
struct GameSceneContent {
  GameSettings* gameSettings = nullptr;
  BallSettings* balls = nullptr;
  // The level building switches of the scene.
  bool withSpikes = true;
  bool withObstacles = true;
  bool withCoins = true;
  // The background flash written at set-up.
  float BgMatFlash = 0;
  // Whether the tutorial component starts enabled on levels after the first (it then allows
  // one tap and disables itself).
  bool tutorOnLaterLevels = false;
  // --reduce-flashing: the splash sets it on DataManager when it brings the progress up.
  bool reduceFlashingThisRun = false;
  // Called before a scene past the splash is built: waits until every picture is in the image
  // library (the window's start-up draws most of the art while the splash shows). Empty: the
  // art is all there already.
  std::function<void()> awaitArt;
  // Called as a scene is built with the pictures it never shows: the window lets go of their
  // textures, and of the texts and fonts the scene before rendered (all are made again when
  // next shown). Empty: nothing is let go.
  std::function<void(const std::vector<std::string>&)> letGoOfPictures;
};


// The parts of a built game scene, for tools and tests.
struct GameSceneParts {
  GameController* gc = nullptr;
  PlayerController* ball = nullptr;
  Camera* camera = nullptr;
  Node* cameraRig = nullptr;
  Canvas* canvas = nullptr;
  GameUIController* hud = nullptr;
  ContinueController* popup = nullptr;
  TutorController* tutor = nullptr;
  LavaScript* lava = nullptr;
};

// Builds the scene's content into `scene`. Without a level table nothing plays: the controller
// logs it and the scene stays empty of floors.
void BuildGameScene(Scene& scene, const GameSceneContent& content);
// The parts of the game scene built last (empty before the first build).
const GameSceneParts& LastGameScene();

}  // namespace zz
