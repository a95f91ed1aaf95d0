// The bot's view of the column against the physics itself: wherever the bot sees a wall, the
// physics has one, and the other way round.
#include "game/bot/bot_world.h"

#include "engine/physics/physics2d.h"
#include "game/floor.h"
#include "game/layers.h"
#include "game/level_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace zz::testing {
namespace {

float DistanceToSegment(Vec2 p, const BotSegment& s) {
  const Vec2 ab = s.b - s.a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float u = len2 > 0 ? ((p.x - s.a.x) * ab.x + (p.y - s.a.y) * ab.y) / len2 : 0;
  u = u < 0 ? 0 : (u > 1 ? 1 : u);
  const Vec2 d = p - (s.a + ab * u);
  return std::sqrt(d.x * d.x + d.y * d.y);
}

class BotWorldTest : public EngineTest {};

TEST_F(BotWorldTest, Tutorial_WhatTheBotSeesOfALevel) {
  LevelRig rig({TestRow{.levelHeight = 30}});
  rig.gc->BuildLevel(3);
  BotWorld w;
  w.Capture(*rig.gc, -10, 10);  // the floors whose line lies within 10 units of the middle
  int walls = 0;
  for (const Floor* f : rig.gc->gameFloors) walls += (f->posY >= -10 && f->posY <= 10) * 2;
  EXPECT_EQ(w.capsuleCount(), walls);  // two walls a floor, no obstacle yet
  const BotSegment left = w.CapsuleAt(0, 0);
  EXPECT_NEAR(left.a.x, -6.5f, 0.01f);  // an outer straight wall, upright
  EXPECT_NEAR(left.a.x, left.b.x, 0.01f);
  EXPECT_FALSE(w.capsule(0).deadly);
  EXPECT_FALSE(w.hasFinish());  // not built yet
  EXPECT_FALSE(w.DeadlyAt({0, 0}, 0.4f, 0));
}

TEST_F(BotWorldTest, SeesTheWallsWhereThePhysicsHasThem) {
  LevelRig rig({TestRow{.levelHeight = 40, .platform = 1, .staticPercent = 100}});
  rig.gc->BuildLevel(3);
  rig.BuildTo(30);
  Engine::Get().RunFrames(2);
  BotWorld w;
  w.Capture(*rig.gc, -100, 200);
  ASSERT_GT(w.capsuleCount(), 20);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-7, 7), y(-30, 80);
  const uint32_t walls = (1u << Layers::Platform) | (1u << Layers::Spikes);
  int inside = 0, mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vec2 p{x(rng), y(rng)};
    bool model = false;
    float nearest = 1e9f;
    for (int c = 0; c < w.capsuleCount(); ++c) {
      const BotSegment s = w.CapsuleAt(c, 0);
      const float d = DistanceToSegment(p, s) - s.radius;
      nearest = std::min(nearest, std::abs(d));
      model = model || d < 0;
    }
    const bool physics = Physics2D::OverlapPoint(p, walls) != nullptr;
    inside += physics;
    if (model != physics && nearest > 0.02f) {
      ++mismatches;
      if (mismatches < 10) ADD_FAILURE() << "at (" << p.x << ", " << p.y << ") model " << model << " physics " << physics;
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace zz::testing
