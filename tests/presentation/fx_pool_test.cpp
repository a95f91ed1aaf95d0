// FXPool: a fixed pool of effects, each slot busy for the caller's tOffset seconds of game time
// after its use; a request finding every slot busy is dropped.
#include "presentation/fx_pool.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/render/particle_emitter.h"

#include <gtest/gtest.h>

#include <vector>

namespace zz {
namespace {

class FXPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }

  static ParticleEmitter* EmitterOf(const FXPool* fx, int slot) {
    return fx->pool[static_cast<size_t>(slot)]->GetComponent<ParticleEmitter>();
  }
};

TEST_F(FXPoolTest, Tutorial_ABurstWhereTheCoinWas) {
  FXPool* fx = MakeFXPool(nullptr, "CoinPicupFX", 2, CoinPickupBurst());
  fx->Setup();  // what the game loop does when the level starts: every slot free

  const int slot = fx->PutFX(/*gameTime*/ 3.0f, /*tOffset*/ 1, Vec3{1, 20, 0});
  EXPECT_EQ(slot, 0);
  Node* burst = fx->pool[0];
  EXPECT_TRUE(burst->activeSelf());
  EXPECT_EQ(burst->position(), (Vec3{1, 20, 0}));
  EXPECT_GT(EmitterOf(fx, 0)->particleCount(), 0);  // the burst is out at once
  EXPECT_FLOAT_EQ(fx->poolTime[0], 3.0f);
  EXPECT_EQ(fx->pos, (Vec3{1, 20, 0}));
}

TEST_F(FXPoolTest, SlotsAreTakenInOrderAndFreedAfterTheirOffset) {
  struct Request {
    float time;
    float tOffset;
    int slot;  // -1: dropped
  };
  struct Case {
    const char* name;
    int slots;
    std::vector<Request> requests;
  };
  const Case cases[] = {
      // Three pick-ups within a second with two slots: the third is dropped.
      {"ThirdInASecondDropped", 2, {{0.0f, 1, 0}, {0.3f, 1, 1}, {0.6f, 1, -1}}},
      // A slot used at 5.0 with tOffset 1 is free again at exactly 6.0.
      {"FreeAtExactlyTheOffset", 1, {{5.0f, 1, 0}, {5.99f, 1, -1}, {6.0f, 1, 0}}},
      // The first free slot in pool order wins, not the one that has rested longest.
      {"FirstFreeInPoolOrder", 3, {{0, 1, 0}, {0.5f, 1, 1}, {1.2f, 1, 0}, {1.6f, 1, 1}}},
      // After Setup every slot is free at time 0 for any tOffset up to 10.
      {"FreshSlotsFreeAtZero", 2, {{0, 10, 0}, {0, 10, 1}, {0, 10, -1}}},
      // The busy time is the caller's: 2 s for the finish and loss bursts.
      {"LongerOffsetKeepsItBusy", 1, {{1, 2, 0}, {2.5f, 2, -1}, {2.5f, 1, 0}}},
      {"EmptyPoolDropsAll", 0, {{0, 1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    FXPool* fx = MakeFXPool(nullptr, "FX", c.slots, CoinPickupBurst());
    fx->Setup();
    for (const Request& r : c.requests)
      EXPECT_EQ(fx->PutFX(r.time, r.tOffset, 0, 0, 0), r.slot) << "at " << r.time;
  }
}

TEST_F(FXPoolTest, ADroppedRequestChangesNoSlot) {
  FXPool* fx = MakeFXPool(nullptr, "FX", 1, CoinPickupBurst());
  fx->PutFX(0, 1, Vec3{1, 1, 0});
  fx->PutFX(0.5f, 1, Vec3{9, 9, 0});
  EXPECT_EQ(fx->pool[0]->position(), (Vec3{1, 1, 0}));
  EXPECT_FLOAT_EQ(fx->poolTime[0], 0);
  EXPECT_EQ(fx->pos, (Vec3{9, 9, 0}));  // the last request is remembered all the same
}

TEST_F(FXPoolTest, AReusedSlotRestartsItsEffectAtTheNewPlace) {
  FXPool* fx = MakeFXPool(nullptr, "FX", 1, GameOverBurst());
  ParticleEmitter* e = EmitterOf(fx, 0);
  fx->PutFX(0, 1, Vec3{-3, 0, 0});
  Engine::Get().RunFrames(20);
  const int afterAWhile = e->particleCount();
  const uint64_t emitted = e->emittedTotal();

  fx->PutFX(2, 1, Vec3{3, 50, 0});
  EXPECT_EQ(e->emittedTotal(), emitted + static_cast<uint64_t>(e->settings.burstCount));
  EXPECT_EQ(e->particleCount(), e->settings.burstCount);  // the old particles are gone
  EXPECT_LE(afterAWhile, e->settings.burstCount);
  for (int i = 0; i < e->particleCount(); ++i)
    EXPECT_NEAR(e->particle(i).position.y, 50, 0.2f);  // born at the new place
}

TEST_F(FXPoolTest, SetupFreesEverySlotAgain) {
  FXPool* fx = MakeFXPool(nullptr, "FX", 2, CoinPickupBurst());
  fx->PutFX(100, 1, 0, 0, 0);
  fx->PutFX(100, 1, 0, 0, 0);
  ASSERT_EQ(fx->PutFX(100, 1, 0, 0, 0), -1);
  fx->Setup();
  EXPECT_EQ(fx->poolCount, 2);
  EXPECT_EQ(fx->poolTime, (std::vector<float>{FXPool::kNeverUsed, FXPool::kNeverUsed}));
  EXPECT_EQ(fx->PutFX(0, 1, 0, 0, 0), 0);
}

TEST_F(FXPoolTest, AnEffectWithSeveralEmittersRestartsThemAll) {
  NodeTemplate twin = [](Node* parent) {
    Node* n = CoinPickupBurst()(parent);
    CoinPickupBurst()(n)->SetActive(true);  // a second emitter inside the first
    return n;
  };
  FXPool* fx = MakeFXPool(nullptr, "FX", 1, twin);
  fx->PutFX(0, 1, 0, 0, 0);
  std::vector<ParticleEmitter*> emitters;
  fx->pool[0]->GetComponentsInChildren(emitters, true);
  ASSERT_EQ(emitters.size(), 2u);
  for (ParticleEmitter* e : emitters) EXPECT_TRUE(e->isPlaying());
}

}  // namespace
}  // namespace zz
