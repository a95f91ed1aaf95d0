// The start scene, built in code: the theme's background, the main panel (coin counter,
// settings button, logo or praise banner, Play with its level, the store button with the
// selected ball and its badge, the leaderboard cup, the skip button, the gift and free-coins
// buttons, the first-run privacy notice), the pool of flying coins, and the popups on their
// own canvases: settings, info, skip, free chest (and the ball store once it is built).
//
//   RegisterScenes(content, SceneSet::Window);   // "Start" is built by BuildStartScene
//
// Canvas units on the 1080 x 1920 reference; pictures by name from the image library.
#pragma once

namespace zz {

class Node;
class Scene;
class StartUIController;
struct GameSceneContent;

StartUIController* BuildStartScene(Scene& scene, const GameSceneContent& content);

namespace start_scene {
// The popups, each hidden on its own canvas, wired to `sui`.
Node* BuildSettingsPanel(StartUIController* sui);
Node* BuildInfoPopup(StartUIController* sui);
}  // namespace start_scene

}  // namespace zz
