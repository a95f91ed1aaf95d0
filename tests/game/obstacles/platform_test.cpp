// Platform: kinds, sizes, placement limits, motion and the switch sequence.
#include "game/obstacles/platform.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/floor_side_type.h"
#include "game/game_params.h"
#include "game/game_settings.h"
#include "game/layers.h"
#include "game/templates/level_templates.h"
#include "game/level_rig.h"
#include "persistence/random_helper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zz {
namespace {

using Type = Platform::Type;
using Dir = Platform::Direction;
// As seen from the limits below, the face of Wall_0 lies 6.17 and that of Wall_1 4.26 from the
// centre.
constexpr int kWall0 = static_cast<int>(FloorSideType::Wall_0);
constexpr int kWall1 = static_cast<int>(FloorSideType::Wall_1);

// Each test gets one platform from the level template and takes it through set-up, placement,
// updates or a switch. SetupPlatform may be called again on the same platform, and many tests do
// so to run a table of cases; what a case leaves behind must therefore not leak into the next.
class PlatformTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    p = PlatformTemplate(LevelArt{})(nullptr)->GetComponent<Platform>();
    // A fixed seed makes what is drawn from RandomHelper repeat from run to run.
    RandomHelper::InitState(7);
  }
  Platform* p = nullptr;
};

TEST_F(PlatformTest, Tutorial_SetUpPlaceAndMove) {
  p->SetupPlatform(1.5f, 2, false, 10.0f, Dir::Horizontal, Type::MovePlatform);
  p->PutObstacle(kWall1, kWall1, true);
  EXPECT_TRUE(p->active);
  EXPECT_FLOAT_EQ(p->node()->position().y, 10.0f);
  // A slider keeps half its width plus 0.32 from each wall face.
  const float half = (0.64f * 2 + 1.32f) / 2;
  // With half at 1.30 the limits are -2.64 and 2.64. The loop below allows 1e-5 for rounding at
  // the ends of the slide.
  EXPECT_FLOAT_EQ(p->leftPointX, half + 0.32f - 4.26f);
  EXPECT_FLOAT_EQ(p->rightPointX, 4.26f - half - 0.32f);
  for (int frame = 0; frame < 600; ++frame) {
    p->Upd(1.0f / 60);
    const float x = p->node()->position().x;
    ASSERT_GE(x, p->leftPointX - 1e-5f);
    ASSERT_LE(x, p->rightPointX + 1e-5f);
  }
}

TEST_F(PlatformTest, SizesByLengthAndState) {
  struct Case {
    int length;
    bool spike;
    Vec2 picture, collider;
    int layer;
  };
  // The picture is 0.64 x length + 1.32 wide: 1.96 for length 1 and 3.88 for length 4. The
  // collider is 0.04 narrower than that on a plain platform and 0.36 narrower on a spiked one, so
  // spikes look taller than a plain platform but have a collider half as high.
  const Case cases[] = {
      {1, false, {1.96f, 0.68f}, {1.92f, 0.64f}, Layers::Platform},
      {1, true, {1.96f, 1.0f}, {1.60f, 0.32f}, Layers::Spikes},
      {4, false, {3.88f, 0.68f}, {3.84f, 0.64f}, Layers::Platform},
      {4, true, {3.88f, 1.0f}, {3.52f, 0.32f}, Layers::Spikes},
  };
  for (const Case& c : cases) {
    p->SetupPlatform(1, c.length, c.spike, 0, Dir::Horizontal, Type::StaticPlatform);
    EXPECT_NEAR(p->sr->size.x, c.picture.x, 1e-5f) << c.length << c.spike;
    EXPECT_FLOAT_EQ(p->sr->size.y, c.picture.y);
    EXPECT_NEAR(p->cc->size().x, c.collider.x, 1e-5f) << c.length << c.spike;
    EXPECT_FLOAT_EQ(p->cc->size().y, c.collider.y);
    EXPECT_EQ(p->node()->layer(), c.layer);
  }
}

TEST_F(PlatformTest, KindFromThePercentages) {
  struct Case {
    Platforms percents;
    // Must lie in [0, 100), since the seed search below ends only when it meets this value.
    int r;  // the draw
    Type expected;
  };
  auto P = [](int st, int mv, int rot, int mr) {
    Platforms pl;
    pl.staticPercent = st;
    pl.movePercent = mv;
    pl.rotatePercent = rot;
    pl.moveRotatePercent = mr;
    return pl;
  };
  // The percentages are laid end to end in the order static, move, rotate, rotate and move, and
  // the draw picks the band it falls in. With 25 each, 24 is still static and 25 already moves.
  // With 0, 30, 0, 30 the bands are [0, 30) and [30, 60), so 59 is the last draw that rotates and
  // moves.
  const Case cases[] = {
      {P(25, 25, 25, 25), 0, Type::StaticPlatform},
      {P(25, 25, 25, 25), 24, Type::StaticPlatform},
      {P(25, 25, 25, 25), 25, Type::MovePlatform},
      {P(25, 25, 25, 25), 50, Type::RotatePlatform},
      {P(25, 25, 25, 25), 99, Type::RotateMovePlatform},
      {P(0, 30, 0, 30), 59, Type::RotateMovePlatform},
      {P(0, 30, 0, 30), 60, Type::StaticPlatform},  // the remainder is static
      {P(0, 0, 0, 0), 0, Type::StaticPlatform},
      {P(0, 0, 0, 0), 99, Type::StaticPlatform},
  };
  for (const Case& c : cases) {
    // Find a seed whose first draw in [0, 100) is the case's r.
    int seed = 1;
    for (;; ++seed) {
      EngineGenerator::InitState(seed);
      if (EngineGenerator::Range(0, 100) == c.r) break;
    }
    // The search has used up the draw it was looking for, so the generator is seeded again to hand
    // the same first number to the function under test.
    EngineGenerator::InitState(seed);
    EXPECT_EQ(Platform::GetRandomizedPlatformType(c.percents), c.expected) << "r " << c.r;
  }
  EXPECT_TRUE(Platform::IsStatic(Type::StaticPlatform));
  for (Type t : {Type::Undefined, Type::MovePlatform, Type::RotatePlatform, Type::RotateMovePlatform})
    EXPECT_FALSE(Platform::IsStatic(t));
}

TEST_F(PlatformTest, AngleRules) {
  struct Case {
    Dir dir;
    Type type;
    float angle;
  };
  const Case cases[] = {
      {Dir::Vertical, Type::StaticPlatform, 90},
      {Dir::Vertical, Type::MovePlatform, 90},
      {Dir::Horizontal, Type::StaticPlatform, 0},
      {Dir::Horizontal, Type::MovePlatform, 0},
  };
  for (const Case& c : cases) {
    // 33 is neither of the angles a direction can give, so a set-up that left the angle alone
    // would show.
    p->node()->SetLocalEulerAngles({0, 0, 33});
    p->SetupPlatform(1, 1, false, 0, c.dir, c.type);
    EXPECT_FLOAT_EQ(p->node()->localEulerAngles().z, c.angle);
  }
  // Rotating kinds ignore the direction; their speed is a whole number in [30, 50).
  for (Type t : {Type::RotatePlatform, Type::RotateMovePlatform}) {
    p->node()->SetLocalEulerAngles({0, 0, 33});
    p->SetupPlatform(1, 1, false, 0, Dir::Vertical, t);
    EXPECT_FLOAT_EQ(p->node()->localEulerAngles().z, 33);
    EXPECT_GE(p->rotSpeed, 30);
    EXPECT_LT(p->rotSpeed, 50);
    EXPECT_EQ(p->rotSpeed, std::floor(p->rotSpeed));
  }
  // Random gives both angles over a few set-ups.
  bool saw0 = false, saw90 = false;
  // The flags gather over the whole loop: each angle has to turn up once, in no set proportion.
  for (int i = 0; i < 40; ++i) {
    p->SetupPlatform(1, 1, false, 0, Dir::Random, Type::StaticPlatform);
    saw0 |= p->node()->localEulerAngles().z == 0;
    saw90 |= p->node()->localEulerAngles().z == 90;
  }
  EXPECT_TRUE(saw0 && saw90);
}

TEST_F(PlatformTest, StandingKindsSitAtARandomPlaceWithinTheirMargins) {
  for (Type t : {Type::StaticPlatform, Type::RotatePlatform}) {
    // The place is drawn anew on each round, so the limits are tried against many draws.
    for (int i = 0; i < 50; ++i) {
      p->SetupPlatform(1, 3, false, 5, Dir::Horizontal, t);
      p->PutObstacle(kWall0, kWall1, true);
      // Kinds that do not slide keep 1.5 beyond their half width, against 0.32 for a slider. For
      // length 3, m is 1.62 + 1.5 = 3.12, and the limits are -3.05 and 1.14.
      const float m = (0.64f * 3 + 1.32f) / 2 + 1.5f;
      EXPECT_FLOAT_EQ(p->leftPointX, m - 6.17f);
      EXPECT_FLOAT_EQ(p->rightPointX, 4.26f - m);
      const float x = p->node()->position().x;
      EXPECT_GE(x, p->leftPointX);
      EXPECT_LE(x, p->rightPointX);
      EXPECT_TRUE(p->active);
      EXPECT_EQ(p->rot, (Vec3{0, 0, 0}));
    }
  }
  // Without randomPos it stands in the middle.
  p->SetupPlatform(1, 1, false, 5, Dir::Horizontal, Type::StaticPlatform);
  // The same wall on both sides makes the limits symmetric, so the middle is 0.
  p->PutObstacle(kWall0, kWall0, false);
  EXPECT_FLOAT_EQ(p->node()->position().x, 0);
}

TEST_F(PlatformTest, SlideAndSwing) {
  p->SetupPlatform(2, 1, false, 0, Dir::Horizontal, Type::RotateMovePlatform);
  p->PutObstacle(kWall0, kWall0, true);
  // posX is the phase of the sine, not a place. It is set after PutObstacle so that the checks
  // start from a known phase, and Upd(0) then works out the pose without moving the phase on.
  p->posX = 0;
  // sin(0) = 0: midway, and the swing at 0 degrees.
  p->Upd(0);
  EXPECT_NEAR(p->node()->position().x, 0, 1e-5f);
  EXPECT_NEAR(p->rot.z, 0, 1e-3f);
  // A quarter period on: sin = 1, t = 1, at the left limit, swung to +360.
  p->Upd(std::acos(-1.0f) / 4);  // phase + 2 x pi/4 = pi/2
  EXPECT_NEAR(p->node()->position().x, p->leftPointX, 1e-4f);
  EXPECT_NEAR(p->rot.z, 360, 1e-2f);

  p->SetupPlatform(1, 1, false, 0, Dir::Horizontal, Type::RotatePlatform);
  p->PutObstacle(kWall0, kWall0, true);
  // The speed was drawn at set-up, so the expected angle is taken from rotSpeed. Placement has put
  // rot back to zero; otherwise the 360 degrees left by the swing above would be added in.
  p->Upd(0.5f);
  EXPECT_FLOAT_EQ(p->node()->localEulerAngles().z, p->rotSpeed * 0.5f);
}

TEST_F(PlatformTest, ASwitcherFlipsAfterNineTenths) {
  p->SetupPlatform(1, 2, false, 0, Dir::Horizontal, Type::StaticPlatform);
  p->PutObstacle(kWall0, kWall0, true);
  p->isSwitcher = true;
  p->Switch();
  // Fifty frames are 0.83 s, just short of the flip at 0.9 s; ten more bring it to 1.0 s, just
  // past it.
  Engine::Get().RunFrames(50);
  EXPECT_FALSE(p->spike);
  Engine::Get().RunFrames(10);
  EXPECT_TRUE(p->spike);
  EXPECT_EQ(p->node()->layer(), Layers::Spikes);
  // The collider has taken the spiked width, 2.24 for length 2, so the flip changes what the
  // player can hit as well as the look.
  EXPECT_NEAR(p->cc->size().x, 0.64f * 2 + 0.96f, 1e-5f);
  // The look is re-applied as type Undefined: nothing moves.
  EXPECT_EQ(p->type, Type::Undefined);
  EXPECT_FALSE(p->switchSequenceRunning());
}

TEST_F(PlatformTest, ANonSwitcherWaitsAndKeepsItsState) {
  // It starts spiked, so a flip made by mistake would end with spike false.
  p->SetupPlatform(1, 1, true, 0, Dir::Horizontal, Type::StaticPlatform);
  const Color before = p->sr->color;
  p->Switch();
  // Half a second falls inside the sequence, where the colour must not have changed; by one second
  // the sequence has run out.
  Engine::Get().RunFrames(30);
  EXPECT_EQ(p->sr->color, before);
  Engine::Get().RunFrames(30);
  EXPECT_TRUE(p->spike);
  EXPECT_FALSE(p->switchSequenceRunning());
}

TEST_F(PlatformTest, PlacingAgainStopsTheSwitch) {
  p->SetupPlatform(1, 1, false, 0, Dir::Horizontal, Type::StaticPlatform);
  p->isSwitcher = true;
  p->Switch();
  Engine::Get().RunFrames(30);
  // Half a second into the sequence, SetupPlatform alone has to stop it. The 60 frames that follow
  // go well past 0.9 s, when the old sequence would have turned the platform to spikes.
  p->SetupPlatform(1, 1, false, 20, Dir::Horizontal, Type::StaticPlatform);
  Engine::Get().RunFrames(60);
  EXPECT_FALSE(p->spike);
}

TEST_F(PlatformTest, SwitchSignalsDrawNothingFromTheLevelGenerator) {
  // Switch signals come every 5 s of play: were they to draw, a level's later floors would
  // depend on when the player tapped.
  p->SetupPlatform(1, 1, false, 0, Dir::Random, Type::StaticPlatform);
  p->isSwitcher = true;
  // Taken after the set-up, whose random direction may draw. From here on neither the switch nor a
  // direct ApplyChanges may move the generator, even with Dir::Random as the direction last asked
  // for.
  const EngineGenerator::State before = EngineGenerator::GetState();
  p->Switch();
  Engine::Get().RunFrames(60);
  p->ApplyChanges();
  const EngineGenerator::State after = EngineGenerator::GetState();
  EXPECT_EQ(before.w, after.w);
  EXPECT_EQ(before.x, after.x);
}

}  // namespace
}  // namespace zz
