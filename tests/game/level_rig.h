// A game scene cut down to level building, for the tests of floors, obstacles and the column:
// a GameController with the real templates (no pictures), a finish line and a level table.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "game/floor.h"
#include "game/game_controller.h"
#include "game/game_settings.h"
#include "game/templates/level_templates.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace zz::testing {

// One row of a levels text, by field.
struct TestRow {
  std::string name = "row";
  int toLevel = 1;
  int hardLevel = 1;
  int levelHeight = 20;
  float cannon = 0, laser = 0, platform = 0;
  int staticPercent = 0, movePercent = 0, rotatePercent = 0, moveRotatePercent = 0;
  bool vertical = false, horizontal = false;
  int spikePercent = 0, switchPercent = 0;
  bool spikeSide = false, switcherSide = false, coinLevel = false;
  int coinsToSuperball = 10;

  std::string Cells() const {
    auto n = [](float v) { return v == 0 ? std::string() : GameSettings::FloatToString(v); };
    auto i = [](int v) { return v == 0 ? std::string() : std::to_string(v); };
    auto b = [](bool v) { return GameSettings::BoolToString(v); };
    const std::string cells[] = {name, std::to_string(toLevel), std::to_string(hardLevel),
                                 std::to_string(levelHeight), n(cannon), n(laser), n(platform),
                                 i(staticPercent), i(movePercent), i(rotatePercent),
                                 i(moveRotatePercent), b(vertical), b(horizontal), i(spikePercent),
                                 i(switchPercent), b(spikeSide), b(switcherSide), b(coinLevel),
                                 std::to_string(coinsToSuperball)};
    std::string s = cells[0];
    for (size_t k = 1; k < std::size(cells); ++k) s += ";" + cells[k];
    return s;
  }
};

inline std::string LevelsText(const std::vector<TestRow>& rows, int repeatFromIndex = 0) {
  std::string t = "name;toLevel;hardLevel;levelHeight;cannon;laser;platform;static;move;rotate;"
                  "moveRotate;vertical;horizontal;spikePercent;switchPercent;spikeSide;"
                  "switcherSide;coinLevel;coinsToSuperball;repeatFromIndex=" +
                  std::to_string(repeatFromIndex);
  for (const TestRow& r : rows) t += "\n" + r.Cells();
  return t;
}

class LevelRig {
 public:
  explicit LevelRig(const std::vector<TestRow>& rows, int repeatFromIndex = 0) {
    settings.levelAsset = LevelsText(rows, repeatFromIndex);
    const auto err = settings.ApplyLevels();
    EXPECT_FALSE(err.has_value()) << (err ? err->ToString() : "");
    root = Node::Create("Game");
    gc = root->AddComponent<GameController>();
    gc->gameSettings = &settings;
    const LevelArt art;
    gc->floorTemplate = FloorTemplate(art);
    gc->cannonTemplate = CannonTemplate(art);
    gc->platformTemplate = PlatformTemplate(art);
    gc->coinTemplate = CoinTemplate(art);
    gc->laserTemplate = LaserTemplate(art);
    Node* decoration = nullptr;
    finish = CreateFinishLine(root, art, &decoration);
    gc->finishSr = finish->GetComponent<SpriteRenderer>();
    gc->finishAddTR = decoration;
  }

  // The floor being built (the one at activeFloor) and the floor below it in the ring.
  Floor& Current() const { return *gc->gameFloors[gc->activeFloor]; }
  Floor& Below() const {
    const int n = static_cast<int>(gc->gameFloors.size());
    return *gc->gameFloors[(gc->activeFloor + n - 1) % n];
  }

  // Builds floors until `floors` have been built above the first stack.
  void BuildTo(int floors) {
    while (gc->curMaxFloors < floors) gc->FloorToTop();
  }

  GameSettings settings;
  Node* root = nullptr;
  GameController* gc = nullptr;
  Node* finish = nullptr;
};

// The first seed after which the generator's next draws satisfy `want` (which draws them).
// Lets a test pick the outcome of a random choice without knowing the generator.
template <class F>
int SeedWhere(F want) {
  for (int seed = 1; seed < 1000000; ++seed) {
    EngineGenerator::InitState(seed);
    if (want()) return seed;
  }
  ADD_FAILURE() << "no seed gives the draws asked for";
  return 1;
}

// Engine state is global: every test starts and ends with a fresh engine.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
};

}  // namespace zz::testing
