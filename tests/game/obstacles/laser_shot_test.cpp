// Laser: a shot is a warning, a flash, a settle into the live beam and a fade; the beam's
// collider is on only from 1.2 s after the shot starts until its fade is over. Shots come
// shootDelay after placement, then shootDelay + shootSpeed + 2 s apart.
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/preference_store.h"
#include "game/floor_side_type.h"
#include "game/level_rig.h"
#include "game/obstacles/cannon_laser_driver.h"
#include "game/obstacles/laser.h"
#include "game/templates/level_templates.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/audio/am_player.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/color_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zz {
namespace {

using testing::kFrame;
using testing::ObstacleDriver;

constexpr int kWall0 = static_cast<int>(FloorSideType::Wall_0);
constexpr int kWall1 = static_cast<int>(FloorSideType::Wall_1);

constexpr Color kSpike{0.9f, 0.1f, 0.2f, 1};
constexpr Color kNormal{0.2f, 0.3f, 0.4f, 1};

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

class LaserShotTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ColorManager* cm = Node::Create("Theme")->AddComponent<ColorManager>();
    cm->spikeColor = kSpike;
    cm->normalColor = kNormal;
  }
  Laser* Place(float speed, float delay, bool drive = true) {
    Laser* l = LaserTemplate(LevelArt{})(nullptr)->GetComponent<Laser>();
    l->SetupPlatform(speed, delay, 10, 0.96f);
    l->PutObstacle(kWall1, kWall0, true);
    if (drive) ObstacleDriver::Make({l});
    Engine::Get().RunFrames(1);  // Start: the theme's colours
    return l;
  }
  static float BeamScale(const Laser* l) { return l->fireSR->node()->localScale().y; }
};

TEST_F(LaserShotTest, Tutorial_WarnThenKill) {
  Laser* l = Place(/*live seconds*/ 1, /*first shot after*/ 2, /*drive*/ false);
  l->TestShoot();  // what the game loop's updates do once shootTime reaches shootDelay
  Engine::Get().RunFrames(30);
  EXPECT_FALSE(l->beamLive());              // the warning: a thin beam that does not kill
  EXPECT_NEAR(BeamScale(l), 0.3f, 1e-4f);
  EXPECT_EQ(l->fireSR->color, l->readyColor);
  Engine::Get().RunFrames(45);              // 1.25 s: live
  EXPECT_TRUE(l->beamLive());
  EXPECT_NEAR(BeamScale(l), 1, 1e-4f);
  EXPECT_EQ(l->fireSR->color, kSpike);
  Engine::Get().RunFrames(75);              // 2.5 s: faded, harmless again
  EXPECT_FALSE(l->beamLive());
  EXPECT_FLOAT_EQ(BeamScale(l), 0);
  EXPECT_FALSE(l->shooting());
}

TEST_F(LaserShotTest, ThePhasesOfAShot) {
  struct Phase {
    float at;          // seconds after the shot starts, beyond the live time when `afterLive`
    bool afterLive;
    bool live;         // the collider kills
    bool strobe;
    float scaleMin, scaleMax;
    bool ready;        // the beam wears the warning tint (else the spike colour)
  };
  const Phase phases[] = {
      {0.1f, false, false, false, 0.0f, 0.3f, true},   // growing to the warning width
      {0.5f, false, false, false, 0.3f, 0.3f, true},   // warning
      {1.05f, false, false, false, 0.3f, 4.0f, false}, // flash: bursting wide
      {1.15f, false, false, true, 1.0f, 4.0f, false},  // settle: sparks, hum, strobe
      {1.25f, false, true, true, 1.0f, 1.0f, false},   // live
      {-0.05f, true, true, true, 1.0f, 1.0f, false},   // just before the end of the live time
      {0.1f, true, true, false, 0.0f, 1.0f, false},    // fading: still deadly
      {0.3f, true, false, false, 0.0f, 0.0f, false},   // gone
  };
  for (float shootSpeed : {0.5f, 1.5f}) {
    for (const Phase& p : phases) {
      const float at = p.afterLive ? 1.2f + shootSpeed + p.at : p.at;
      SCOPED_TRACE(::testing::Message() << "speed " << shootSpeed << " at " << at);
      Engine::Get().Reset();
      SetUp();
      Laser* l = Place(shootSpeed, 10, false);
      l->TestShoot();
      Engine::Get().RunFrames(Frames(at));
      EXPECT_EQ(l->beamLive(), p.live);
      EXPECT_EQ(l->strobe, p.strobe);
      EXPECT_GE(BeamScale(l), p.scaleMin - 1e-4f);
      EXPECT_LE(BeamScale(l), p.scaleMax + 1e-4f);
      EXPECT_EQ(l->fireSR->color, p.ready ? l->readyColor : kSpike);
      // Sparks from the settle to the end of the fade.
      EXPECT_EQ(l->parts->isPlaying(), p.strobe || p.live);
    }
  }
}

TEST_F(LaserShotTest, TheBeamKillsFrom1_2SecondsUntilItsFadeEnds) {
  for (float shootSpeed : {0.25f, 1.0f, 2.0f}) {
    SCOPED_TRACE(shootSpeed);
    Engine::Get().Reset();
    SetUp();
    Laser* l = Place(shootSpeed, 10, false);
    l->TestShoot();
    int first = -1, last = -1;
    for (int f = 1; f <= Frames(shootSpeed + 2); ++f) {
      Engine::Get().RunFrames(1);
      if (l->beamLive()) {
        if (first < 0) first = f;
        last = f;
      }
    }
    EXPECT_NEAR(first, Frames(1.2f), 1);
    EXPECT_NEAR(last, Frames(1.2f + shootSpeed + 0.2f), 2);
  }
}

TEST_F(LaserShotTest, ShotTiming) {
  struct Case {
    float speed, delay;
  };
  const Case cases[] = {{1, 2}, {0.5f, 3.5f}, {2, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << k.speed << " delay " << k.delay);
    Engine::Get().Reset();
    SetUp();
    const double t0 = Time::timeAsDouble();
    Laser* l = LaserTemplate(LevelArt{})(nullptr)->GetComponent<Laser>();
    l->SetupPlatform(k.speed, k.delay, 10, 0.96f);
    l->PutObstacle(kWall1, kWall0, true);
    ObstacleDriver::Make({l});
    std::vector<double> starts;
    float last = l->shootTime;
    for (int f = 0; f < 60 * 20 && starts.size() < 3; ++f) {
      Engine::Get().RunFrames(1);
      if (l->shootTime < last) starts.push_back(Time::timeAsDouble() - t0);
      last = l->shootTime;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], k.delay, kFrame * 1.01);
    EXPECT_NEAR(starts[1] - starts[0], k.delay + k.speed + 2, kFrame * 1.01);
    EXPECT_NEAR(starts[2] - starts[1], k.delay + k.speed + 2, kFrame * 1.01);
  }
}

TEST_F(LaserShotTest, TheGunsChargeStrobeAndComeToRest) {
  Laser* l = Place(1, 10, false);
  l->TestShoot();
  Engine::Get().RunFrames(50);  // charging: the dark parts on their way to the spike colour
  EXPECT_GT(l->leftGunMat.GetColor("_BlackColor").r, 0.6f);
  EXPECT_EQ(l->leftGunMat.GetColor("_WhiteColor"), kNormal);

  // While live the guns flip between the two colours every 0.05 s.
  Engine::Get().RunFrames(Frames(1.3f) - 50);
  float lo = 1, hi = 0;
  for (int f = 0; f < 12; ++f) {
    Engine::Get().RunFrames(1);
    const float r = l->rightGunMat.GetColor("_BlackColor").r;
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_LT(lo, 0.45f);
  EXPECT_GT(hi, 0.65f);

  Engine::Get().RunFrames(Frames(1.0f));  // the shot is over
  for (const Material* m : {&l->leftGunMat, &l->rightGunMat}) {
    EXPECT_EQ(m->GetColor("_BlackColor"), kNormal);
    EXPECT_EQ(m->GetColor("_WhiteColor"), kNormal);
  }
  EXPECT_FALSE(l->parts->isPlaying());
}

TEST_F(LaserShotTest, ARetiredLaserFinishesItsShot) {
  Laser* l = Place(1, 10, false);
  l->TestShoot();
  Engine::Get().RunFrames(30);
  l->Diactivate();  // dropped below the camera mid-warning
  EXPECT_FALSE(l->active);
  Engine::Get().RunFrames(45);
  EXPECT_TRUE(l->beamLive());  // the shot plays to its end
  Engine::Get().RunFrames(75);
  EXPECT_FALSE(l->beamLive());
  l->DiactivateRevive();
  EXPECT_FALSE(l->shooting());
}

TEST_F(LaserShotTest, PlacingItAgainStopsAShotUnderWay) {
  Laser* l = Place(1, 10, false);
  l->TestShoot();
  Engine::Get().RunFrames(Frames(0.9f));
  l->Diactivate();
  l->SetupPlatform(1, 10, 60, 0);
  l->PutObstacle(kWall0, kWall0, true);
  EXPECT_FALSE(l->shooting());
  Engine::Get().RunFrames(Frames(1.0f));  // the old shot would be live here
  EXPECT_FALSE(l->beamLive());
  EXPECT_FLOAT_EQ(BeamScale(l), 0);
  EXPECT_FALSE(l->strobe);
  EXPECT_EQ(l->leftGunMat.GetColor("_BlackColor"), kNormal);
}

TEST_F(LaserShotTest, TheThemeIsTakenBeforeTheFirstFrame) {
  Laser* l = LaserTemplate(LevelArt{})(nullptr)->GetComponent<Laser>();
  ColorManager::instance->spikeColor = {0, 1, 0, 1};
  Engine::Get().RunFrames(1);
  EXPECT_EQ(l->parts->settings.startColor, (Color{0, 1, 0, 1}));
  EXPECT_EQ(l->readyColor, (Color{0, 1, 0, 0.5f}));
}

// The hum follows the player's sound switch as it stands when the level starts.
class LaserHumTest : public LaserShotTest {
 protected:
  void SetUp() override {
    PreferenceStore::Close();
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    LaserShotTest::SetUp();
  }
  void TearDown() override {
    LaserShotTest::TearDown();
    PreferenceStore::Close();
  }
};

TEST_F(LaserHumTest, HumsWhileLiveUnlessSoundIsMuted) {
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted);
    Engine::Get().Reset();
    SetUp();
    DataManager::instance()->soundMute = muted;
    Laser* l = Place(1, 10, false);
    ASSERT_NE(l->laserLoopSound, nullptr);
    EXPECT_TRUE(l->laserLoopSound->loop());
    l->TestShoot();
    bool hummed = false;
    for (int f = 0; f < Frames(3); ++f) {
      Engine::Get().RunFrames(1);
      hummed = hummed || l->laserLoopSound->isPlaying();
      if (!l->beamLive() && Time::time() > 1.3f) {
        EXPECT_FALSE(l->laserLoopSound->isPlaying());
      }
    }
    EXPECT_EQ(hummed, !muted);
    EXPECT_FALSE(l->laserLoopSound->isPlaying());
  }
}

TEST_F(LaserHumTest, TheAudioPlayersSwitchDecidesInTheGame) {
  AudioManagerTemplate();  // the game's player, which follows the stored switch
  Engine::Get().RunFrames(1);
  ASSERT_NE(AudioManager::instance.get(), nullptr);
  DataManager::instance()->soundMute = true;
  ASSERT_TRUE(AudioManager::instance->amp->sMute);
  Laser* l = Place(1, 10, false);
  EXPECT_FALSE(l->laserLoopSound->enabled());
  l->TestShoot();
  Engine::Get().RunFrames(Frames(1.5f));
  EXPECT_TRUE(l->beamLive());
  EXPECT_FALSE(l->laserLoopSound->isPlaying());
}

}  // namespace
}  // namespace zz
