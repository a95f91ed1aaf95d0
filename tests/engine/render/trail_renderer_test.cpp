// Trails: points of the node's path kept for `time` seconds in a ring buffer.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "support/alloc_counter.h"
#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

class TrailRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    node = Node::Create("Bullet");
    trail = node->AddComponent<TrailRenderer>();
  }
  void TearDown() override { Engine::Get().Reset(); }
  // One frame with the node moved to x first.
  void StepTo(float x) {
    node->SetPosition({x, 0, 0});
    Engine::Get().RunFrames(1);
  }
  Node* node = nullptr;
  TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, TutorialABulletLeavesAFadingTrail) {
  trail->time = 0.3f;
  trail->startWidth = 0.2f;
  trail->endWidth = 0;
  trail->SetStartColor(Color(1, 0, 0, 1));
  trail->SetEndColor(Color(1, 0, 0, 0));
  for (int i = 0; i < 10; ++i) StepTo(i * 0.5f);
  ASSERT_EQ(trail->pointCount(), 10);
  EXPECT_EQ(trail->point(9).position, Vec3(4.5f, 0, 0));  // newest last
  EXPECT_FLOAT_EQ(trail->WidthAt(0.5f), 0.1f);
  EXPECT_FLOAT_EQ(trail->ColorAt(1).a, 0);
  for (int i = 0; i < 30; ++i) StepTo(4.5f);  // standing still: no new points
  EXPECT_EQ(trail->pointCount(), 0);
}

TEST_F(TrailRendererTest, PointsExpireAfterTheirTime) {
  trail->time = 0.105f;  // six frames and a bit
  for (int i = 0; i < 20; ++i) StepTo(static_cast<float>(i));
  // Points up to 0.1 s old stay: this frame's and the six before it.
  EXPECT_EQ(trail->pointCount(), 7);
  EXPECT_EQ(trail->point(0).position.x, 13);
}

TEST_F(TrailRendererTest, MinVertexDistanceSkipsSmallSteps) {
  trail->minVertexDistance = 1;
  for (int i = 0; i < 10; ++i) StepTo(i * 0.3f);  // 0 ... 2.7
  EXPECT_EQ(trail->pointCount(), 3);  // 0, 1.2, 2.4
}

TEST_F(TrailRendererTest, TimeZeroEmptiesItAndEmittingOffRecordsNothing) {
  for (int i = 0; i < 5; ++i) StepTo(static_cast<float>(i));
  trail->time = 0;
  StepTo(10);
  EXPECT_EQ(trail->pointCount(), 0);
  trail->time = 0.7f;
  trail->emitting = false;
  StepTo(11);
  EXPECT_EQ(trail->pointCount(), 0);
  trail->emitting = true;
  StepTo(12);
  EXPECT_EQ(trail->pointCount(), 1);
}

TEST_F(TrailRendererTest, ARingBufferKeepsTheNewestWithoutAllocating) {
  trail->time = 100;
  StepTo(0);
  test::CountAllocations allocations;
  for (int i = 1; i < TrailRenderer::kCapacity + 50; ++i) StepTo(static_cast<float>(i));
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_EQ(trail->pointCount(), TrailRenderer::kCapacity);
  EXPECT_EQ(trail->point(0).position.x, 50);
  EXPECT_EQ(trail->point(TrailRenderer::kCapacity - 1).position.x, TrailRenderer::kCapacity + 49);
}

TEST_F(TrailRendererTest, SwitchedBackOnItStartsAfresh) {
  for (int i = 0; i < 5; ++i) StepTo(static_cast<float>(i));
  trail->SetEnabled(false);
  StepTo(20);
  EXPECT_EQ(trail->pointCount(), 5);  // kept while off, not drawn
  trail->SetEnabled(true);
  StepTo(21);
  EXPECT_EQ(trail->pointCount(), 1);
}

}  // namespace
}  // namespace zz
