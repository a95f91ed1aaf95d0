// Cannon: each shot is a one-second charge, a recoil flash and a bullet that flies linearly to
// the far wall face; the next charge starts shootDelay + 1 s after the last one began.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/particle_emitter.h"
#include "game/floor_side_type.h"
#include "game/game_controller.h"
#include "game/level_rig.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/cannon_laser_driver.h"
#include "game/templates/level_templates.h"
#include "presentation/color_manager.h"
#include "presentation/color_relays.h"
#include "presentation/fx_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zz {
namespace {

using testing::kFrame;
using testing::ObstacleDriver;

constexpr int kWall0 = static_cast<int>(FloorSideType::Wall_0);
constexpr int kWall1 = static_cast<int>(FloorSideType::Wall_1);
constexpr int kWall2 = static_cast<int>(FloorSideType::Wall_2);

constexpr Color kSpike{0.9f, 0.1f, 0.2f, 1};
constexpr Color kNormal{0.2f, 0.3f, 0.4f, 1};

bool Near(Color a, Color b, float eps = 1e-4f) {
  return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
         std::fabs(a.a - b.a) < eps;
}

class CannonShotTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ColorManager* cm = Node::Create("Theme")->AddComponent<ColorManager>();
    cm->spikeColor = kSpike;
    cm->normalColor = kNormal;
  }
  Cannon* Place(float speed, float delay, float x, int sideL, int sideR, float y = 10) {
    Cannon* c = CannonTemplate(LevelArt{})(nullptr)->GetComponent<Cannon>();
    c->SetupPlatform(speed, delay, y, x);
    c->PutObstacle(sideL, sideR, true);
    driver = ObstacleDriver::Make({c});
    return c;
  }
  ObstacleDriver* driver = nullptr;
};

TEST_F(CannonShotTest, Tutorial_ChargeFireAndArrive) {
  // A cannon at the left wall of a floor with straight walls one step in: 8.52 between the
  // faces, 0.05 s a unit, so the bullet flies 0.426 s.
  Cannon* c = Place(0.05f, 2, -4.58f, kWall1, kWall1);
  Engine::Get().RunFrames(1);  // its first update: the charge starts at once
  EXPECT_TRUE(c->shooting());
  EXPECT_FALSE(c->bulletFlying());

  // One second of charge, and the bullet leaves the muzzle.
  const int charge = testing::RunUntil([&] { return c->bulletFlying(); }, 120);
  EXPECT_NEAR(charge, 60, 1);
  EXPECT_NEAR(c->bulletTr->position().x, -4.58f, 0.6f);
  EXPECT_FLOAT_EQ(c->bulletTr->position().y, 10);

  Engine::Get().RunFrames(28);  // 0.47 s later it has reached the right wall face and gone
  EXPECT_FALSE(c->bulletFlying());
  EXPECT_FLOAT_EQ(c->bulletTr->position().x, 4.26f);
  EXPECT_FALSE(c->shooting());
}

TEST_F(CannonShotTest, ShotTiming) {
  struct Case {
    const char* name;
    float speed, delay;
    float x;
    int sideL, sideR;
    float firstStart;  // seconds after placement
    float interval;    // between shot starts: shootDelay (with the flight) + 1
  };
  const Case cases[] = {
      // Placement counts as five idle seconds: a delay up to 5 s fires on the first update.
      {"ShortDelayAtOnce", 0.05f, 2, -4.58f, kWall1, kWall1, kFrame, 2 + 0.426f + 1},
      {"OuterWalls", 0.05f, 2, 6.5f, kWall0, kWall0, kFrame, 2 + 0.617f + 1},
      {"NarrowFloorSlowBullet", 0.2f, 0.5f, 0, kWall2, kWall2, kFrame, 0.5f + 0.604f + 1},
      // A longer delay waits out what the five seconds do not cover.
      {"LongDelayWaits", 0.05f, 6, -4.58f, kWall1, kWall1, 1.426f, 6 + 0.426f + 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine::Get().Reset();
    SetUp();
    Cannon* c = Place(k.speed, k.delay, k.x, k.sideL, k.sideR);
    std::vector<float> starts;
    float last = c->shootTime;
    const float t0 = Time::time();
    for (int f = 0; f < 60 * 20 && starts.size() < 3; ++f) {
      Engine::Get().RunFrames(1);
      if (c->shootTime < last) starts.push_back(Time::time() - t0);
      last = c->shootTime;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], k.firstStart, kFrame * 1.01f);
    EXPECT_NEAR(starts[1] - starts[0], k.interval, kFrame * 1.01f);
    EXPECT_NEAR(starts[2] - starts[1], k.interval, kFrame * 1.01f);
    EXPECT_FLOAT_EQ(c->shootDelay, k.interval - 1);
  }
}

TEST_F(CannonShotTest, TheBulletFliesLinearlyForSpeedTimesDistance) {
  Cannon* c = Place(0.1f, 3, 6.5f, kWall0, kWall0);  // 12.34 apart: 1.234 s of flight
  testing::RunUntil([&] { return c->bulletFlying(); }, 120);
  ASSERT_TRUE(c->bulletFlying());
  const float startX = c->bulletTr->position().x;
  const int flightFrames = testing::RunUntil([&] { return !c->bulletFlying(); }, 200);
  EXPECT_NEAR(flightFrames * kFrame, 1.234f, 2 * kFrame);

  // Halfway through a fresh flight the bullet is halfway across (linear, no ease).
  Engine::Get().Reset();
  SetUp();
  c = Place(0.1f, 3, 6.5f, kWall0, kWall0);
  testing::RunUntil([&] { return c->bulletFlying(); }, 120);
  Engine::Get().RunFrames(37);  // 37 of ~74 flight frames
  EXPECT_NEAR(c->bulletTr->position().x, (startX + c->pointX) / 2, 0.2f);
  EXPECT_FLOAT_EQ(c->pointX, -6.17f);  // from the right wall it fires leftwards
}

TEST_F(CannonShotTest, TheBodyChargesToTheSpikeColourAndRecoils) {
  Cannon* c = Place(0.05f, 2, -4.58f, kWall1, kWall1);
  Engine::Get().RunFrames(1);
  EXPECT_TRUE(Near(c->bodyMat.GetColor("_BlackColor"), kNormal));
  Engine::Get().RunFrames(30);  // mid-charge: the dark parts on their way to the spike colour
  const Color mid = c->bodyMat.GetColor("_BlackColor");
  EXPECT_FALSE(Near(mid, kNormal, 0.01f));
  EXPECT_FALSE(Near(mid, kSpike, 0.01f));
  EXPECT_TRUE(Near(c->bodyMat.GetColor("_WhiteColor"), kNormal));

  testing::RunUntil([&] { return c->bulletFlying(); }, 60);  // the shot: both flash
  EXPECT_TRUE(Near(c->bodyMat.GetColor("_WhiteColor"), kSpike, 0.05f));
  EXPECT_TRUE(Near(c->bodyMat.GetColor("_BlackColor"), kSpike, 0.05f));
  Engine::Get().RunFrames(32);  // and are back at rest half a second later
  EXPECT_TRUE(Near(c->bodyMat.GetColor("_WhiteColor"), kNormal));
  EXPECT_TRUE(Near(c->bodyMat.GetColor("_BlackColor"), kNormal));
}

TEST_F(CannonShotTest, RetiredOrRevived) {
  struct Case {
    const char* name;
    int framesBefore;   // after placement; 61: the bullet is in flight, 30: mid-charge
    bool revive;        // DiactivateRevive instead of Diactivate
    bool staysActive;
  };
  const Case cases[] = {
      {"RetiredMidFlight", 70, false, false},
      {"RetiredMidCharge", 30, false, false},
      {"RevivedMidFlight", 70, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine::Get().Reset();
    SetUp();
    Cannon* c = Place(0.1f, 2, -4.58f, kWall1, kWall1);
    Engine::Get().RunFrames(k.framesBefore);
    if (k.revive)
      c->DiactivateRevive();
    else
      c->Diactivate();
    // Hidden at once, its flight stopped: it never arrives.
    EXPECT_FALSE(c->bulletFlying());
    EXPECT_EQ(Tweens::CountOf(c->bulletTr), 0);
    EXPECT_FALSE(c->bulletTR->enabled());
    EXPECT_EQ(c->active, k.staysActive);
    const float x = c->bulletTr->position().x;
    Engine::Get().RunFrames(90);
    if (!k.staysActive) {
      // A retired cannon never fires again, not even a charge it had begun.
      EXPECT_FALSE(c->bulletFlying());
      EXPECT_FALSE(c->shooting());
      EXPECT_FLOAT_EQ(c->bulletTr->position().x, x);
    }
  }
}

TEST_F(CannonShotTest, ARevivedCannonKeepsItsRhythm) {
  Cannon* c = Place(0.05f, 2, -4.58f, kWall1, kWall1);
  Engine::Get().RunFrames(70);
  c->DiactivateRevive();
  // Its next charge comes shootDelay + 1 s after the last one began, as before.
  const int frames = testing::RunUntil([&] { return c->bulletFlying(); }, 400);
  EXPECT_NEAR((70 + frames) * kFrame, kFrame + 3.426f + 1, 2 * kFrame);
}

TEST_F(CannonShotTest, PlacingItAgainDropsAChargeUnderWay) {
  Cannon* c = Place(0.05f, 2, -4.58f, kWall1, kWall1);
  Engine::Get().RunFrames(30);
  c->Diactivate();
  c->SetupPlatform(0.05f, 6, 40, 4.58f);
  c->PutObstacle(kWall1, kWall1, true);
  Engine::Get().RunFrames(45);  // where the old charge would have fired
  EXPECT_FALSE(c->bulletFlying());
  EXPECT_TRUE(Near(c->bodyMat.GetColor("_BlackColor"), kNormal));
}

TEST_F(CannonShotTest, TheBulletTakesTheThemeBeforeTheFirstFrame) {
  Cannon* c = CannonTemplate(LevelArt{})(nullptr)->GetComponent<Cannon>();
  ColorManager::instance->spikeColor = {0, 1, 0, 1};  // the theme changed after the template
  ColorManager::instance->normalColor = {0, 0, 1, 1};
  Engine::Get().RunFrames(1);
  EXPECT_EQ(c->bulletSCR->fromColor, (Color{0, 1, 0, 1}));
  EXPECT_EQ(c->bulletSCR->toColor, (Color{0, 0, 1, 1}));
  EXPECT_EQ(c->bulletTR->startColor(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(c->bulletTR->endColor(), (Color{0, 1, 0, 0}));
  EXPECT_EQ(c->bulletSR->color, (Color{0, 1, 0, 0.5f}));
  // In flight the core pulses between the two.
  c->SetupPlatform(0.2f, 2, 0, -4.58f);
  c->PutObstacle(kWall1, kWall1, true);
  ObstacleDriver::Make({c});
  testing::RunUntil([&] { return c->bulletFlying(); }, 120);
  Engine::Get().RunFrames(10);
  ASSERT_TRUE(c->bulletFlying());
  EXPECT_FALSE(Near(c->bulletSCR->image->color, Color{0, 1, 0, 1}, 0.01f));
}

TEST_F(CannonShotTest, DustAtTheMuzzleAndWhereTheBulletHits) {
  // The game loop puts the dust puff (it only holds it here).
  GameController* gc = Node::Create("Game")->AddComponent<GameController>();
  gc->SetEnabled(false);
  gc->dustParts = BurstEffect(BurstLook{})(nullptr)->GetComponent<ParticleEmitter>();
  Cannon* c = Place(0.05f, 2, -4.58f, kWall1, kWall1, 12);
  testing::RunUntil([&] { return c->bulletFlying(); }, 120);
  EXPECT_EQ(gc->dustParts->node()->position(), (Vec3{-4.58f, 12, 0}));
  EXPECT_TRUE(gc->dustParts->isPlaying());
  testing::RunUntil([&] { return !c->bulletFlying(); }, 60);
  EXPECT_EQ(gc->dustParts->node()->position(), (Vec3{4.26f, 12, 0}));
}

}  // namespace
}  // namespace zz
