// Cannon, laser and coin: how each is set up and placed on a floor, and how a coin drifts.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/floor_side_type.h"
#include "game/level_rig.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/laser.h"
#include "game/templates/level_templates.h"
#include "persistence/random_helper.h"
#include "presentation/color_manager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zz {
namespace {

// Checks the state that setup and placement leave behind, by reading the obstacles' fields
// directly. An obstacle is built from its template, given its numbers by SetupPlatform or
// SetupCoin, then fitted between the floor's two walls by PutObstacle, in that order. No engine
// frames run here: the coin tests call Upd by hand with a 1/60 s step. The expected places follow
// from the wall faces, which lie 6.17, 4.26 and 1.51 from the centre for these three wall types.
constexpr int kWall0 = static_cast<int>(FloorSideType::Wall_0);
constexpr int kWall1 = static_cast<int>(FloorSideType::Wall_1);
constexpr int kWall2 = static_cast<int>(FloorSideType::Wall_2);

class PlacedObstacleTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The theme must exist before a template is placed, since the tests expect the obstacles'
    // materials to carry its normalColor.
    cm = Node::Create("Theme")->AddComponent<ColorManager>();
    cm->normalColor = {0.2f, 0.3f, 0.4f, 1};
    // A fixed seed makes the draws from RandomHelper the same on every run.
    RandomHelper::InitState(3);
  }
  template <class T>
  T* Make(const NodeTemplate& make) {
    return make(nullptr)->GetComponent<T>();
  }
  ColorManager* cm = nullptr;
};

TEST_F(PlacedObstacleTest, Tutorial_ACannonFacesTheFarWall) {
  Cannon* c = Make<Cannon>(CannonTemplate(LevelArt{}));
  c->SetupPlatform(0.05f, 2.5f, 10, -6.5f);  // at the left wall
  c->PutObstacle(kWall0, kWall0, true);
  EXPECT_TRUE(c->active);
  EXPECT_EQ(c->node()->position(), (Vec3{-6.5f, 10, 0}));
  EXPECT_FLOAT_EQ(c->pointX, 6.17f);  // flies to the right wall face
  EXPECT_TRUE(c->sr->flipX);
  // Placement credits the cannon with five idle seconds, so with a delay of up to 5 s it starts
  // charging on its first update.
  EXPECT_FLOAT_EQ(c->shootTime, 5);
  EXPECT_EQ(c->bodyMat.GetColor("_WhiteColor"), cm->normalColor);
  EXPECT_EQ(c->bodyMat.GetColor("_BlackColor"), cm->normalColor);
}

TEST_F(PlacedObstacleTest, CannonDirectionAndDelay) {
  struct Case {
    float x;
    int sideL, sideR;
    float pointX;
    bool mirrored;
    float distance;
  };
  // The distance runs from wall face to wall face, not from the cannon's x: in the second row 6.17
  // + 1.51 = 7.68, though the cannon stands at 6.5. With 0.05 s a unit, that row's delay becomes 2
  // + 0.384 = 2.384 s.
  const Case cases[] = {
      {0, kWall1, kWall1, 4.26f, true, 8.52f},  // at x = 0 it fires rightwards
      {6.5f, kWall0, kWall2, -6.17f, false, 7.68f},
      {-4.58f, kWall1, kWall0, 6.17f, true, 10.43f},
  };
  for (const Case& k : cases) {
    Cannon* c = Make<Cannon>(CannonTemplate(LevelArt{}));
    c->SetupPlatform(0.05f, 2, 0, k.x);
    c->PutObstacle(k.sideL, k.sideR, true);
    EXPECT_FLOAT_EQ(c->pointX, k.pointX) << k.x;
    EXPECT_EQ(c->sr->flipX, k.mirrored) << k.x;
    EXPECT_NEAR(c->pointDistance, k.distance, 1e-5f) << k.x;
    // The delay grows by one bullet flight.
    EXPECT_NEAR(c->shootDelay, 2 + k.distance * 0.05f, 1e-5f) << k.x;
  }
}

TEST_F(PlacedObstacleTest, RetiringACannonHidesItsBullet) {
  Cannon* c = Make<Cannon>(CannonTemplate(LevelArt{}));
  c->SetupPlatform(0.05f, 2, 0, 0);
  c->PutObstacle(kWall0, kWall0, true);
  // No shot is fired here, so the bullet is shown by hand. bulletTr is its node and bulletTR its
  // trail, which has an enabled flag of its own.
  c->bulletTr->SetActive(true);
  EXPECT_TRUE(c->bulletTR->enabled());
  // The revive variant clears the bullet but leaves the cannon active, while Diactivate below also
  // takes the cannon out of play.
  c->DiactivateRevive();
  EXPECT_TRUE(c->active);
  EXPECT_FALSE(c->bulletTr->activeSelf());
  EXPECT_FALSE(c->bulletTR->enabled());
  c->PutObstacle(kWall0, kWall0, true);
  c->Diactivate();
  EXPECT_FALSE(c->active);
  EXPECT_FALSE(c->bulletTr->activeSelf());
}

TEST_F(PlacedObstacleTest, ALaserSpansTheFloor) {
  Laser* l = Make<Laser>(LaserTemplate(LevelArt{}));
  // The x of 0.96 appears in none of the expected values: guns, beam and collider are measured
  // from the wall faces.
  l->SetupPlatform(0.75f, 2, 20, 0.96f);
  l->PutObstacle(kWall1, kWall0, true);
  EXPECT_TRUE(l->active);
  EXPECT_FLOAT_EQ(l->shootTime, 0);
  EXPECT_FLOAT_EQ(l->leftPointX, -4.26f);
  EXPECT_FLOAT_EQ(l->rightPointX, 6.17f);
  EXPECT_EQ(l->leftGun->node()->position(), (Vec3{-4.26f - 0.32f, 20, 0}));
  EXPECT_EQ(l->rightGun->node()->position(), (Vec3{6.17f + 0.32f, 20, 0}));
  const float w = 6.17f + 4.26f;
  EXPECT_FLOAT_EQ(l->fireSR->size.x, w);
  EXPECT_FLOAT_EQ(l->fireSR->size.y, 0.68f);
  EXPECT_EQ(l->fireSR->node()->localScale(), (Vec3{1, 0, 1}));  // invisible until it fires
  // The texture repeats once per unit of width, so its pattern keeps its proportions on wide and
  // narrow floors.
  EXPECT_EQ(l->fireMat.mainTextureScale(), (Vec2{w, 1}));
  // The collider is far thinner than the 0.68 high picture, so touching the beam's outer glow is
  // not yet a hit.
  EXPECT_EQ(l->fireBC->size(), (Vec2{w, 0.1f}));
  EXPECT_FALSE(l->fireBC->enabled());  // not deadly until the beam is live
  // The emitter spreads to both sides of its centre, so half the width, 5.215, covers the beam.
  EXPECT_FLOAT_EQ(l->parts->settings.shapeRadius, w / 2);
  EXPECT_EQ(l->leftGunMat.GetColor("_BlackColor"), cm->normalColor);
}

TEST_F(PlacedObstacleTest, ACoinDriftsBetweenItsMargins) {
  Coin* c = Make<Coin>(CoinTemplate(LevelArt{}));
  c->SetupCoin(8, false);
  c->PutObstacle(kWall1, kWall1, true);
  EXPECT_TRUE(c->active);
  // The drift stops one unit short of the wall faces: 4.26 - 1 = 3.26.
  EXPECT_FLOAT_EQ(c->leftPointX, -3.26f);
  EXPECT_FLOAT_EQ(c->rightPointX, 3.26f);
  EXPECT_FLOAT_EQ(c->posXRegular, c->node()->position().x);
  // Both start outside the reachable range, so the first frame replaces them.
  float lo = 100, hi = -100;
  // 780 frames make 13 s, just over one period, so both ends are reached whatever phase the coin
  // starts at.
  for (int frame = 0; frame < 60 * 13; ++frame) {
    c->Upd(1.0f / 60);
    lo = std::min(lo, c->node()->position().x);
    hi = std::max(hi, c->node()->position().x);
  }
  EXPECT_GE(lo, -3.26f - 1e-4f);
  EXPECT_LE(hi, 3.26f + 1e-4f);
  EXPECT_LT(lo, -3.2f);  // a full period (about 12.6 s) covers the whole drift
  EXPECT_GT(hi, 3.2f);
  // Clockwise at 60 degrees per second.
  EXPECT_NEAR(c->rot.z, -60 * 13, 0.1f);
}

TEST_F(PlacedObstacleTest, APulledCoinStopsDrifting) {
  Coin* c = Make<Coin>(CoinTemplate(LevelArt{}));
  c->SetupCoin(0, false);
  c->PutObstacle(kWall0, kWall0, false);
  Node* ball = Node::Create("Ball");
  ball->SetPosition({2, 5, 0});
  c->playerTr = ball;
  c->magnitToPlayer = true;
  const Vec3 start = c->node()->position();
  for (int i = 0; i < 10; ++i) c->Upd(1.0f / 60);
  const float left = (ball->position() - c->node()->position()).Length();
  const float was = (ball->position() - start).Length();
  // Each update leaves 0.6 of the remaining gap: 0.6 after one, 0.36 after two, about 0.006 after
  // ten. The ball stands still, so any leftover drift would show up in this ratio.
  EXPECT_NEAR(left / was, std::pow(0.6f, 10), 1e-4f);  // about 99.4 % of the way
}

TEST_F(PlacedObstacleTest, APickedCoinWaitsOutOfTheColumn) {
  Coin* c = Make<Coin>(CoinTemplate(LevelArt{}));
  c->SetupCoin(4, false);
  c->PutObstacle(kWall0, kWall0, true);
  EXPECT_TRUE(c->parts->activeSelf());
  c->PickCoin();
  EXPECT_FALSE(c->active);
  EXPECT_FALSE(c->parts->activeSelf());
  // x = 100 is far beyond the widest wall face at 6.17.
  EXPECT_FLOAT_EQ(c->node()->position().x, 100);
  // The same coin is set up again, which must bring back the parts that picking hid.
  c->SetupCoin(6, false);
  EXPECT_TRUE(c->parts->activeSelf());
}

TEST_F(PlacedObstacleTest, CoinLevelCoinsShareOneWave) {
  Coin* a = Make<Coin>(CoinTemplate(LevelArt{}));
  Coin* b = Make<Coin>(CoinTemplate(LevelArt{}));
  for (Coin* c : {a, b}) {
    c->SetupCoin(0, true);
    c->PutObstacle(kWall0, kWall0, true);
  }
  // The phases are set after placement, so the starting gap is known whatever PutObstacle chose.
  a->posX = 0;
  b->posX = 0.3f;
  for (int i = 0; i < 100; ++i) {
    a->Upd(1.0f / 60);
    b->Upd(1.0f / 60);
  }
  // Both coins must advance by the same amount per update, or the wave would lose its shape.
  EXPECT_NEAR(b->posX - a->posX, 0.3f, 1e-5f);
  // The phase, not the coin's place, decides where it is.
  const float t = std::clamp((std::sin(a->posX) + 1) / 2, 0.0f, 1.0f);
  // A sine of -1 gives the right end, +1 the left end, and 0 the middle.
  EXPECT_NEAR(a->node()->position().x, a->rightPointX + (a->leftPointX - a->rightPointX) * t, 1e-4f);
}

}  // namespace
}  // namespace zz
