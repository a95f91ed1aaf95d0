// The templates: each makes its node tree with colliders of the right kind on the layers the
// ball's collision rules expect.
#include "game/templates/level_templates.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/floor.h"
#include "game/layers.h"
#include "game/level_rig.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/laser.h"
#include "game/obstacles/platform.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

// Calls the level factories with a default LevelArt and a null parent, then reads the components
// on the nodes they return. A template is built in two calls: FloorTemplate(art) gives a function,
// and calling that with a parent makes the node tree. No test here runs a frame, so the checks see
// the state a factory leaves behind, before a level switches anything on.
class TemplatesTest : public testing::EngineTest {};

TEST_F(TemplatesTest, Tutorial_AFloorHasTwoSolidWalls) {
  Node* n = FloorTemplate(LevelArt{})(nullptr);
  Floor* f = n->GetComponent<Floor>();
  ASSERT_NE(f, nullptr);
  for (int side = 0; side < 2; ++side) {
    ASSERT_NE(f->walls[side], nullptr);
    ASSERT_NE(f->wallsCC[side], nullptr);
    // Picture and collider share the wall's node, so the layer set there is the collider's.
    EXPECT_EQ(f->walls[side]->node(), f->wallsCC[side]->node());
    EXPECT_FALSE(f->wallsCC[side]->isTrigger());
    EXPECT_EQ(f->wallsCC[side]->direction(), CapsuleDirection2D::Horizontal);
    EXPECT_EQ(f->wallsCC[side]->layer(), Layers::Platform);
  }
  // The loop treats both sides alike and would pass with the walls swapped; this ties index 0 to
  // the child named WallL.
  EXPECT_EQ(n->Find("WallL"), f->walls[0]->node());
}

TEST_F(TemplatesTest, EachKindReportsItsTypeAndItsAreas) {
  struct Case {
    const char* what;
    NodeTemplate make;
    ObstacleType type;
  };
  const LevelArt art;
  const Case cases[] = {
      {"cannon", CannonTemplate(art), ObstacleType::Cannon},
      {"platform", PlatformTemplate(art), ObstacleType::Platform},
      {"coin", CoinTemplate(art), ObstacleType::Coin},
      {"laser", LaserTemplate(art), ObstacleType::Laser},
  };
  for (const Case& c : cases) {
    Node* n = c.make(nullptr);
    // Looked up by the base class, so one loop serves all four kinds and the type field has to
    // tell them apart.
    const Obstacle* o = n->GetComponent<Obstacle>();
    ASSERT_NE(o, nullptr) << c.what;
    EXPECT_EQ(o->obstacleType, c.type) << c.what;
    EXPECT_FALSE(o->active) << c.what;
  }
}

TEST_F(TemplatesTest, DeadlyAndPickupAreasSitOnTheirLayers) {
  const LevelArt art;
  Cannon* cannon = CannonTemplate(art)(nullptr)->GetComponent<Cannon>();
  const auto* bullet = cannon->bulletTr->GetComponent<CircleCollider2D>();
  ASSERT_NE(bullet, nullptr);
  EXPECT_TRUE(bullet->isTrigger());
  EXPECT_EQ(bullet->layer(), Layers::Spikes);
  EXPECT_FALSE(cannon->bulletTr->activeSelf());  // shown only in flight

  Laser* laser = LaserTemplate(art)(nullptr)->GetComponent<Laser>();
  EXPECT_TRUE(laser->fireBC->isTrigger());
  EXPECT_EQ(laser->fireBC->layer(), Layers::Spikes);
  // The deadly area exists from the start but is disabled, so a laser that was just made cannot
  // hit the ball.
  EXPECT_FALSE(laser->fireBC->enabled());
  // Addresses are compared, not contents: each renderer must point at the material held in its own
  // Laser, so changing one laser's look leaves the others alone.
  EXPECT_EQ(laser->leftGun->material, &laser->leftGunMat);
  EXPECT_EQ(laser->fireSR->material, &laser->fireMat);

  Node* coinNode = CoinTemplate(art)(nullptr);
  const auto* pick = coinNode->GetComponent<CircleCollider2D>();
  EXPECT_TRUE(pick->isTrigger());
  EXPECT_EQ(pick->layer(), Layers::Coin);
  const auto* magnet = coinNode->Find("Magnet")->GetComponent<CircleCollider2D>();
  EXPECT_TRUE(magnet->isTrigger());
  EXPECT_EQ(magnet->layer(), Layers::CoinMagnet);
  // Only the order is fixed, so either radius can be tuned as long as the magnet stays the larger.
  EXPECT_GT(magnet->radius(), pick->radius());

  Platform* p = PlatformTemplate(art)(nullptr)->GetComponent<Platform>();
  EXPECT_FALSE(p->cc->isTrigger());
  EXPECT_EQ(p->cc->layer(), Layers::Platform);
  ASSERT_NE(p->node()->GetComponent<Rigidbody2D>(), nullptr);
  // Kinematic, so neither gravity nor the ball's hits move the platform.
  EXPECT_TRUE(p->node()->GetComponent<Rigidbody2D>()->isKinematic());

  Node* decoration = nullptr;
  Node* finish = CreateFinishLine(nullptr, art, &decoration);
  const auto* area = finish->GetComponent<BoxCollider2D>();
  EXPECT_TRUE(area->isTrigger());
  EXPECT_EQ(area->layer(), Layers::Finish);
  // As a child of the finish line, the decoration moves with it.
  EXPECT_EQ(decoration->parent(), finish);
  EXPECT_NE(finish->GetComponent<SpriteRenderer>()->material, nullptr);
}

}  // namespace
}  // namespace zz
