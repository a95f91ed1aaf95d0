// The start scene built as the game builds it, on a memory-only store with a scripted ad network.
#pragma once

#include "engine/core/scene.h"
#include "engine/render/image_library.h"
#include "engine/render/ui/text.h"
#include "game/scene_table.h"
#include "presentation/ball_settings.h"
#include "screens/scene_flow.h"
#include "screens/screens_fixture.h"
#include "screens/start/start_ui_controller.h"

#include <string>

namespace zz::test {

class StartScreenFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    balls = BallSettings::BuiltIn(ImageLibrary::Main());
    GameSceneContent content;
    content.balls = &balls;
    RegisterScenes(content, SceneSet::Window);
    // The game scene's place: the way there is what a test looks at.
    SceneManager::Register(std::string(SceneName(SceneId::Game)), [](Scene&) { Node::Create("GameBuilt"); });
    DataManager::Init();
  }
  // Builds the start scene; `before` runs after the build and before the controller's first
  // frame (its Start), where the scene is set up as the game leaves it.
  template <class F>
  StartUIController* Load(F before) {
    SceneManager::LoadScene(BuildIndex(SceneId::Start));
    Frames(1);  // built at the end of this frame
    sui = StartUIController::instance.get();
    if (sui) before(*sui);
    Frames(1);  // Start, then the first Update
    return sui;
  }
  StartUIController* Load() {
    return Load([](StartUIController&) {});
  }
  // After a level: as the game loop leaves the progress.
  void AfterLevel(bool won, int levelCoins) {
    dm().afterGame = true;
    dm().gameWin = won;
    if (won) dm().curLevel += 1;
    dm().levelCoins = levelCoins;
  }
  static bool Shown(const Node* n) { return n && n->activeInHierarchy(); }
  static std::string TextOf(const Text* t) { return t ? t->text() : std::string(); }
  int FlyingCoins() const {
    int n = 0;
    for (const Node* c : sui->coinPool) n += c->activeSelf() ? 1 : 0;
    return n;
  }
  bool HasEvent(const std::string& line) const {
    for (const std::string& e : network.events)
      if (e == line) return true;
    return false;
  }

  BallSettings balls;
  StartUIController* sui = nullptr;
};

}  // namespace zz::test
