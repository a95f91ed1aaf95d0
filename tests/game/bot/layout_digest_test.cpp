// The layout digest: what the game loop tells it as floors are built is the record `zigzag
// layout` prints, in the same order.
#include "game/bot/layout_digest.h"

#include "game/game_params.h"
#include "game/play_rig.h"

#include <gtest/gtest.h>

namespace zz::testing {
namespace {

class LayoutDigestTest : public PlayTest {};

TEST_F(LayoutDigestTest, Tutorial_TheGameLoopsFloorsAreTheLayoutToolsRecord) {
  const TestRow row{.levelHeight = 30, .cannon = 1, .laser = 1, .platform = 1, .staticPercent = 50, .movePercent = 50,
                    .spikePercent = 30, .spikeSide = true};
  PlayRig rig({row}, 2);
  LayoutDigest digest;
  rig.gc->floorWatcher = &digest;  // before the set-up, which builds the first stack
  rig.Begin();
  // The camera climbs a floor a frame, as the layout tool's does; the ball passes beside the
  // column, so it picks no coin.
  for (int k = 1; rig.gc->curMaxFloors < row.levelHeight + 4; ++k) {
    rig.ball->node()->SetPosition({50, static_cast<float>(k) * GameParams::floorHeigth, 0});
    PlayRig::Frames(1);
  }
  const std::optional<LevelLayout> layout = BuildLevelLayout(rig.settings, 3, 4);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(digest.floors(), static_cast<int>(layout->floors.size()));
  EXPECT_EQ(digest.value(), LayoutDigest::Of(*layout));
  EXPECT_EQ(digest.hex().size(), 16u);
}

TEST_F(LayoutDigestTest, AnyFieldOfAFloorChangesTheDigest) {
  FloorRecord base;
  base.n = 3;
  base.posY = 12.5f;
  ObstacleRecord cannon;
  cannon.type = ObstacleType::Cannon;
  cannon.shootDelay = 2;
  base.obstacle = cannon;
  LayoutDigest reference;
  reference.Add(base);
  auto differs = [&](auto change) {
    FloorRecord f = base;
    change(f);
    LayoutDigest d;
    d.Add(f);
    return d.value() != reference.value();
  };
  EXPECT_TRUE(differs([](FloorRecord& f) { f.n = 4; }));
  EXPECT_TRUE(differs([](FloorRecord& f) { f.posY += 0.01f; }));
  EXPECT_TRUE(differs([](FloorRecord& f) { f.sideTypes[1] = FloorSideType::UP_1; }));
  EXPECT_TRUE(differs([](FloorRecord& f) { f.isSpike[0] = true; }));
  EXPECT_TRUE(differs([](FloorRecord& f) { f.isSwitcher[1] = true; }));
  EXPECT_TRUE(differs([](FloorRecord& f) { f.finish = true; }));
  EXPECT_TRUE(differs([](FloorRecord& f) { f.obstacle.reset(); }));
  EXPECT_TRUE(differs([](FloorRecord& f) { f.obstacle->shootDelay = 2.5f; }));
  EXPECT_TRUE(differs([](FloorRecord& f) { f.obstacle->type = ObstacleType::Laser; }));
  EXPECT_FALSE(differs([](FloorRecord&) {}));
}

TEST_F(LayoutDigestTest, OrderMatters) {
  FloorRecord a, b;
  a.n = 1;
  b.n = 2;
  LayoutDigest ab, ba;
  ab.Add(a);
  ab.Add(b);
  ba.Add(b);
  ba.Add(a);
  EXPECT_NE(ab.value(), ba.value());
  EXPECT_EQ(LayoutDigest{}.value(), LayoutDigest::kOffsetBasis);
}

}  // namespace
}  // namespace zz::testing
