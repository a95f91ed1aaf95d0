// MovePlatform and RotatePlatform: the single-motion platforms with trails.
#include "game/obstacles/move_platform.h"
#include "game/obstacles/rotate_platform.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/floor_side_type.h"
#include "game/layers.h"
#include "game/level_rig.h"
#include "persistence/random_helper.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

// The limits expected below put the face of Wall_0 at 6.17 and that of Wall_1 at 4.26 from the
// centre, negative on the left side.
constexpr int kWall0 = static_cast<int>(FloorSideType::Wall_0);
constexpr int kWall1 = static_cast<int>(FloorSideType::Wall_1);

// Both platforms are put together by hand, component by component, instead of through a level
// template. The tests then drive them in the game's order: SetupPlatform for size and look,
// PutObstacle for limits and place, Upd for motion, Diactivate to retire.
class TrailPlatformTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RandomHelper::InitState(5);
    Node* m = Node::Create("MovePlatform");
    move = m->AddComponent<MovePlatform>();
    move->sr = m->AddComponent<SpriteRenderer>();
    move->cc = m->AddComponent<CapsuleCollider2D>();
    move->trail = m->AddComponent<TrailRenderer>();
    // Opaque at the start and clear at the end; the tutorial compares the start colour to see that
    // a spiked set-up took this gradient.
    move->spikeGrad = Gradient::TwoColors({1, 0, 0, 1}, {1, 0, 0, 0});

    Node* r = Node::Create("RotatePlatform");
    rotate = r->AddComponent<RotatePlatform>();
    rotate->sr = r->AddComponent<SpriteRenderer>();
    rotate->cc = r->AddComponent<CapsuleCollider2D>();
    // The trails are children of the turner, so their local places turn with it. Index 0 is the
    // left end and index 1 the right.
    for (int i = 0; i < 2; ++i)
      rotate->trails[i] = Node::Create(i == 0 ? "TrailL" : "TrailR", r)->AddComponent<TrailRenderer>();
  }
  MovePlatform* move = nullptr;
  RotatePlatform* rotate = nullptr;
};

TEST_F(TrailPlatformTest, Tutorial_ASliderWithATrail) {
  move->SetupPlatform(1.5f, 2, true, 12, 90);
  EXPECT_EQ(move->node()->layer(), Layers::Spikes);
  EXPECT_FLOAT_EQ(move->node()->localEulerAngles().z, 90);
  EXPECT_EQ(move->trail->colorGradient.Evaluate(0), move->spikeGrad.Evaluate(0));
  move->PutObstacle(kWall1, kWall1, true);
  EXPECT_TRUE(move->active);
  EXPECT_FLOAT_EQ(move->trail->time, 0.7f);
  const float half = (0.64f * 2 + 1.32f) / 2;
  // half is 1.30 for length 2, so the left limit is 1.30 + 0.32 - 4.26 = -2.64.
  EXPECT_FLOAT_EQ(move->leftPointX, half + 0.32f - 4.26f);
  for (int i = 0; i < 400; ++i) {
    move->Upd(1.0f / 30);
    ASSERT_GE(move->node()->position().x, move->leftPointX - 1e-5f);
    ASSERT_LE(move->node()->position().x, move->rightPointX + 1e-5f);
  }
  move->Diactivate();
  EXPECT_FALSE(move->active);
  EXPECT_FLOAT_EQ(move->trail->time, 0);
}

TEST_F(TrailPlatformTest, ReApplyingASliderNarrowsByHalfItsWidthOnly) {
  move->SetupPlatform(1, 1, false, 0, 0);
  move->PutObstacle(kWall0, kWall1, true);
  // ApplyChanges works out the limits again without the 0.32 gap that placement leaves: with half
  // 0.98 they become -5.19 and 3.28.
  move->ApplyChanges();
  const float half = (0.64f + 1.32f) / 2;
  EXPECT_FLOAT_EQ(move->leftPointX, half - 6.17f);
  EXPECT_FLOAT_EQ(move->rightPointX, 4.26f - half);
}

TEST_F(TrailPlatformTest, ATurnerWithTrailsAtItsEnds) {
  rotate->SetupPlatform(40, 3, false, 8);
  // w is 3.24 for length 3, so the trails sit 1.28 either side of the centre, 0.34 in from the
  // tips.
  const float w = 0.64f * 3 + 1.32f;
  EXPECT_FLOAT_EQ(rotate->trails[0]->node()->localPosition().x, -(w / 2 - 0.34f));
  EXPECT_FLOAT_EQ(rotate->trails[1]->node()->localPosition().x, w / 2 - 0.34f);
  rotate->PutObstacle(kWall0, kWall0, true);
  EXPECT_TRUE(rotate->active);
  // A turner keeps 1.0 beyond its half width, which gives 2.62 - 6.17 = -3.55.
  const float m = w / 2 + 1.0f;
  EXPECT_FLOAT_EQ(rotate->leftPointX, m - 6.17f);
  EXPECT_GE(rotate->node()->position().x, rotate->leftPointX);
  EXPECT_LE(rotate->node()->position().x, rotate->rightPointX);
  EXPECT_FLOAT_EQ(rotate->trails[1]->time, 2);
  // A quarter second at 40 degrees a second turns it by 10.
  rotate->Upd(0.25f);
  EXPECT_FLOAT_EQ(rotate->node()->localEulerAngles().z, 10);
  rotate->Diactivate();
  EXPECT_FLOAT_EQ(rotate->trails[0]->time, 0);
}

TEST_F(TrailPlatformTest, BothFlipOnASwitch) {
  move->SetupPlatform(1, 1, false, 0, 0);
  rotate->SetupPlatform(30, 1, false, 0);
  move->isSwitcher = true;
  rotate->isSwitcher = true;
  move->Switch();
  rotate->Switch();
  // Sixty frames are one second, long enough for both switch sequences to reach their flip.
  Engine::Get().RunFrames(60);
  EXPECT_TRUE(move->spike);
  EXPECT_TRUE(rotate->spike);
  EXPECT_EQ(rotate->node()->layer(), Layers::Spikes);
  EXPECT_FLOAT_EQ(rotate->rotSpeed, 30);  // the switch keeps its motion
}

}  // namespace
}  // namespace zz
