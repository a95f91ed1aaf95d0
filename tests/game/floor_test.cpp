// Floor: the two walls of one storey, their shapes, spikes and the switch sequence.
#include "game/floor.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_params.h"
#include "game/layers.h"
#include "game/templates/level_templates.h"
#include "game/level_rig.h"
#include "presentation/color_manager.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

using T = FloorSideType;

class FloorTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Node* theme = Node::Create("Theme");
    cm = theme->AddComponent<ColorManager>();
    cm->spikeColor = {1, 0, 0, 1};
    cm->normalColor = {0, 0, 1, 1};
    floor = FloorTemplate(LevelArt{})(nullptr)->GetComponent<Floor>();
  }
  Node* Wall(int side) const { return floor->walls[side]->node(); }

  ColorManager* cm = nullptr;
  Floor* floor = nullptr;
};

TEST_F(FloorTest, Tutorial_ShapeTheWallsThenApply) {
  floor->sideTypes = {T::Wall_1, T::UP_1};
  floor->isSpike = {true, false};
  floor->ApplyChanges();

  // The spiked straight left wall: deadly layer, spiked size, one step in.
  EXPECT_EQ(Wall(0)->layer(), Layers::Spikes);
  EXPECT_EQ(floor->walls[0]->size, (Vec2{2.6f, 1}));
  EXPECT_FLOAT_EQ(Wall(0)->localPosition().x, -6.5f + 1.92f);
  EXPECT_EQ(floor->walls[0]->color, cm->spikeColor);
  // The plain short slope on the right: bouncy layer, turned 45 degrees inwards.
  EXPECT_EQ(Wall(1)->layer(), Layers::Platform);
  EXPECT_FLOAT_EQ(Wall(1)->localEulerAngles().z, -45);
  EXPECT_EQ(floor->walls[1]->color, cm->normalColor);
  // How far each wall reaches in, and the middle of the free space.
  EXPECT_FLOAT_EQ(floor->weights[0], 1.5f);
  EXPECT_FLOAT_EQ(floor->weights[1], 0.5f);
  EXPECT_FLOAT_EQ(floor->centerX, (5.08f - 4.26f) * 0.5f);
}

TEST_F(FloorTest, EverySideTypeOnBothSides) {
  struct Case {
    T type;
    bool spike;
    float leftX, y, leftRot;  // the left wall; the right one mirrors it
    Vec2 size;
    float colliderLength;
    bool straightMaterial;
    float weight;
  };
  const Case cases[] = {
      {T::Wall_0, false, -6.5f, 0, 90, {2.6f, 0.68f}, 4.2f, true, 0},
      {T::Wall_0, true, -6.5f, 0, 90, {2.6f, 1}, 2.25f, true, 0.5f},
      {T::Wall_1, false, -6.5f + 1.92f, 0, 90, {2.6f, 0.68f}, 4.2f, true, 1},
      {T::Wall_2, true, -6.5f + 4.66f, 0, 90, {2.6f, 1}, 2.25f, true, 2.5f},
      {T::UP_1, false, 0.96f - 6.5f, 0, 45, {3.39488f, 0.68f}, 3.39488f, false, 0.5f},
      {T::UP_2_1, true, 2.33f - 6.5f, 1.37f, 45, {7.4f, 1}, 7.26924f, false, 1.0f},
      // The upper half of a long slope moves its own segment out of view.
      {T::UP_2_2, false, -6.5f - 5, 0, 90, {2.6f, 0.68f}, 4.2f, false, 1.5f},
      {T::Down_1, false, 0.96f - 6.5f, 0, -45, {3.39488f, 0.68f}, 3.39488f, false, 0.5f},
      {T::Down_2_1, false, -6.5f - 5, 0, -90, {2.6f, 0.68f}, 4.2f, false, 0.5f},
      {T::Down_2_2, false, 2.33f - 6.5f, 1.37f, -45, {7.26924f, 0.68f}, 7.26924f, false, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FloorSideTypeName(c.type)) + (c.spike ? " spiked" : ""));
    floor->sideTypes = {c.type, c.type};
    floor->isSpike = {c.spike, c.spike};
    floor->ApplyChanges();
    for (int side = 0; side < 2; ++side) {
      const float mirror = side == 0 ? 1.0f : -1.0f;
      EXPECT_NEAR(Wall(side)->localPosition().x, mirror * c.leftX, 1e-5f);
      EXPECT_FLOAT_EQ(Wall(side)->localPosition().y, c.y);
      EXPECT_FLOAT_EQ(Wall(side)->localEulerAngles().z, mirror * c.leftRot);
      EXPECT_EQ(floor->walls[side]->size, c.size);
      EXPECT_EQ(floor->wallsCC[side]->size(), (Vec2{c.colliderLength, 0.64f}));
      EXPECT_EQ(floor->wallsCC[side]->sharedMaterial(),
                c.straightMaterial ? floor->upMat : floor->downMat);
      EXPECT_EQ(Wall(side)->layer(), c.spike ? Layers::Spikes : Layers::Platform);
      EXPECT_FLOAT_EQ(floor->weights[side], c.weight);
    }
    EXPECT_FLOAT_EQ(floor->centerX, 0);
  }
}

TEST_F(FloorTest, ASwitcherBlinksAndFlipsAfterNineTenths) {
  floor->sideTypes = {T::Wall_0, T::Wall_0};
  floor->isSwitcher = {true, false};
  floor->isSpike = {false, false};
  floor->ApplyChanges();
  floor->Activate();
  EXPECT_TRUE(floor->switchSequenceRunning());

  // Half way through the first blink step the plain side heads for the spike colour; the other
  // side never changes.
  Engine::Get().RunFrames(3);
  EXPECT_NE(floor->walls[0]->color, cm->normalColor);
  EXPECT_EQ(floor->walls[1]->color, cm->normalColor);

  Engine::Get().RunFrames(48);  // 0.85 s: still plain
  EXPECT_FALSE(floor->isSpike[0]);
  Engine::Get().RunFrames(6);  // 0.95 s: flipped, already in the colour of the new state
  EXPECT_TRUE(floor->isSpike[0]);
  EXPECT_EQ(Wall(0)->layer(), Layers::Spikes);
  EXPECT_EQ(floor->walls[0]->color, cm->spikeColor);
  EXPECT_FALSE(floor->isSpike[1]);
  EXPECT_FALSE(floor->switchSequenceRunning());
}

TEST_F(FloorTest, ASpikedSwitcherStartsSpikedAndTurnsPlain) {
  floor->isSwitcher = {true, true};
  floor->isSpike = {true, true};
  floor->ApplyChanges();
  floor->Activate();
  Engine::Get().RunFrames(60);
  EXPECT_FALSE(floor->isSpike[0]);
  EXPECT_FALSE(floor->isSpike[1]);
  EXPECT_EQ(Wall(0)->layer(), Layers::Platform);
}

TEST_F(FloorTest, RebuildingStopsARunningSwitch) {
  floor->isSwitcher = {true, true};
  floor->ApplyChanges();
  floor->Activate();
  Engine::Get().RunFrames(30);
  // Level building reuses the floor half way through the blink.
  floor->isSwitcher = {false, false};
  floor->isSpike = {false, false};
  floor->ApplyChanges();
  EXPECT_FALSE(floor->switchSequenceRunning());
  EXPECT_EQ(floor->walls[0]->color, cm->normalColor);
  Engine::Get().RunFrames(60);
  EXPECT_FALSE(floor->isSpike[0]);
  EXPECT_FALSE(floor->isSpike[1]);
}

TEST_F(FloorTest, NoSwitcherNoSequence) {
  floor->Activate();
  EXPECT_FALSE(floor->switchSequenceRunning());
}

TEST_F(FloorTest, ThemeColoursAreReadWhenTheWallIsSetUp) {
  cm->spikeColor = {0, 1, 0, 1};
  floor->isSpike = {true, false};
  floor->ApplyChanges();
  EXPECT_EQ(floor->walls[0]->color, (Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace zz
