// The game's scenes registered in build order (src/game/scene_table.h), each builder holding a
// copy of the content it builds from. No scene reads its content from anywhere else.
//
//   GameSceneContent content{.gameSettings = &levels, .balls = &skins};
//   RegisterScenes(content, SceneSet::Window);     // the game in its window: splash first
//   SceneManager::LoadScene(BuildIndex(SceneId::Splash));
//
//   RegisterScenes(content, SceneSet::Headless);   // attempts without menus (sim, shots, tests)
//   SceneManager::LoadScene(kGameSceneName);       // the attempt ends when it asks for "Start"
//
// Registering forgets nothing: call it once per engine run (an engine reset forgets them).
#pragma once

#include "screens/game_scene.h"

#include <string_view>
#include <vector>

namespace zz {

class ColorManager;
class Node;

enum class SceneSet {
  // The splash with the logo, the menus, the game.
  Window,
  // The splash and the start scene are empty stand-ins: a headless attempt is over when the game
  // loop asks for the start scene, and nothing of the menus is built.
  Headless,
};

void RegisterScenes(const GameSceneContent& content, SceneSet set);

// The pictures the window's first frame can show: the splash's logo and the panel of the notice
// that progress is not being saved. The rest of the art may come later (GameSceneContent::awaitArt).
std::vector<std::string_view> FirstFramePictures();

// The scene's colour manager under `root` (the live one when there is one), with the
// background tiles and the level's tile; `applyBall`: the selected ball's colours too (this
// brings up DataManager).
ColorManager* EnsureSceneTheme(Node* root, const BallSettings* balls, bool applyBall = true);

}  // namespace zz
