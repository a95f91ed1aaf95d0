// The game's three scenes, in build order: their names and build indices. The builders are
// registered in this order by RegisterScenes (src/screens/scene_flow.h); anything that moves
// between scenes names them through this table.
//
//   SceneManager::LoadSceneAsync(BuildIndex(SceneId::Start));   // back to the menu
#pragma once

#include <array>
#include <string_view>

namespace zz {

enum class SceneId : int {
  Splash = 0,  // the logo; brings up the progress and preloads the start scene
  Start = 1,   // the menus
  Game = 2,    // one attempt at one level
};

struct SceneEntry {
  SceneId id;
  std::string_view name;
};

inline constexpr std::array<SceneEntry, 3> kSceneTable{{
    {SceneId::Splash, "Splash"},
    {SceneId::Start, "Start"},
    {SceneId::Game, "Game"},
}};

constexpr int BuildIndex(SceneId id) { return static_cast<int>(id); }
constexpr std::string_view SceneName(SceneId id) { return kSceneTable[static_cast<size_t>(id)].name; }

static_assert(kSceneTable[0].id == SceneId::Splash && kSceneTable[1].id == SceneId::Start &&
                  kSceneTable[2].id == SceneId::Game,
              "the table is in build order");

}  // namespace zz
