// Particle emitters: Play, Stop and the simulation of their particles as data.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "support/alloc_counter.h"
#include "engine/render/particle_emitter.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

// Plays emitters and checks their particles as plain data, without drawing them. Time moves in one
// of two ways: RunFrames steps the whole engine, while Simulate advances a single emitter by a
// chosen number of seconds. The engine is reset before and after each test, so nodes and flags
// from one test do not reach the next. Settings are filled in before Play or Emit, which use them
// to create particles.
class ParticleEmitterTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
  static ParticleEmitter* Make(const char* name) { return Node::Create(name)->AddComponent<ParticleEmitter>(); }
};

TEST_F(ParticleEmitterTest, TutorialADustPuffBurstsOnceAndFades) {
  ParticleEmitter* dust = Make("Dust");
  dust->settings.burstCount = 12;
  dust->settings.rate = 0;
  dust->settings.looping = false;
  dust->settings.duration = 0.5f;
  dust->settings.lifetime = 0.4f;
  dust->Play();
  EXPECT_TRUE(dust->isPlaying());
  // The burst comes out inside Play itself, before any frame has run.
  EXPECT_EQ(dust->particleCount(), 12);
  // 30 frames pass both the 0.4 s lifetime and the 0.5 s duration, so the emitter has stopped and
  // its last particle is gone.
  Engine::Get().RunFrames(30);  // half a second
  EXPECT_FALSE(dust->isPlaying());
  EXPECT_EQ(dust->particleCount(), 0);
  EXPECT_FALSE(dust->isAlive());
}

TEST_F(ParticleEmitterTest, ARunThatDrawsNothingLeavesParticlesWhereTheyAreUntilReset) {
  ParticleEmitter* e = Make("Sparks");
  e->settings.rate = 30;
  e->settings.lifetime = 1;
  e->Play();
  Engine::Get().drawsNothing = true;
  Engine::Get().RunFrames(30);
  EXPECT_EQ(e->particleCount(), 0);
  // Without the flag, half a second at 30 per second would give 15. A total of zero shows that
  // nothing was emitted, not merely that particles were hidden.
  EXPECT_EQ(e->emittedTotal(), 0u);
  Engine::Get().Reset();
  EXPECT_FALSE(Engine::Get().drawsNothing);
  ParticleEmitter* after = Make("After");
  after->settings.rate = 30;
  after->settings.lifetime = 1;
  after->Play();
  Engine::Get().RunFrames(30);
  EXPECT_EQ(after->particleCount(), 15);
}

TEST_F(ParticleEmitterTest, RateEmitsOverTimeAndStopLetsParticlesPlayOut) {
  ParticleEmitter* e = Make("Sparks");
  e->settings.rate = 30;
  e->settings.lifetime = 1;
  e->settings.duration = 5;
  e->Play();
  // Each step earns 30 / 60 = half a particle, so the fraction has to carry over between steps.
  // Dropping it would emit nothing at all.
  for (int i = 0; i < 30; ++i) e->Simulate(1.0f / 60);  // half a second
  EXPECT_EQ(e->particleCount(), 15);
  e->Stop();
  EXPECT_FALSE(e->isPlaying());
  e->Simulate(0.25f);
  EXPECT_EQ(e->particleCount(), 15);  // the oldest is 0.75 s old
  EXPECT_TRUE(e->isAlive());
  // Even the youngest particle is now at least 1.25 s old, past its 1 s lifetime. The total stays
  // at 15 because Stop ended emission.
  e->Simulate(1.0f);
  EXPECT_EQ(e->particleCount(), 0);
  EXPECT_EQ(e->emittedTotal(), 15u);
}

TEST_F(ParticleEmitterTest, StopWithClearAndClearRemoveParticlesAtOnce) {
  ParticleEmitter* e = Make("Fx");
  e->settings.burstCount = 5;
  e->Play();
  e->Clear();
  EXPECT_EQ(e->particleCount(), 0);
  // Clear removes particles but leaves the emitter running; Stop(true) does both.
  EXPECT_TRUE(e->isPlaying());
  e->Play();
  e->Stop(true);
  EXPECT_EQ(e->particleCount(), 0);
  EXPECT_FALSE(e->isAlive());
}

TEST_F(ParticleEmitterTest, LoopingRepeatsTheBurstEveryCycle) {
  ParticleEmitter* e = Make("Loop");
  e->settings.rate = 0;
  e->settings.burstCount = 3;
  e->settings.duration = 0.5f;
  e->settings.lifetime = 10;
  e->Play();
  e->Simulate(0.4f);
  EXPECT_EQ(e->particleCount(), 3);
  e->Simulate(0.2f);  // crosses the end of the first cycle
  // 0.6 s is past the 0.5 s cycle, so a second burst of 3 joins the first, which the 10 s lifetime
  // keeps alive.
  EXPECT_EQ(e->particleCount(), 6);
  EXPECT_TRUE(e->isPlaying());
}

TEST_F(ParticleEmitterTest, TheSameSeedPlaysTheSameEffect) {
  ParticleEmitter* a = Make("A");
  ParticleEmitter* b = Make("B");
  for (ParticleEmitter* e : {a, b}) {
    e->SetSeed(42);
    e->settings.burstCount = 8;
    e->settings.shapeRadius = 1;
    e->settings.speedMin = 1;
    e->settings.speed = 3;
    e->Play();
    e->Simulate(0.1f);
  }
  ParticleEmitter* c = Make("C");  // seeded from its name: another stream
  // The seed is not part of the settings: copying them gives c the same ranges but not the same
  // random numbers.
  c->settings = a->settings;
  c->Play();
  c->Simulate(0.1f);
  bool differs = false;
  for (int i = 0; i < 8; ++i) {
    // Exact equality is right here, as both emitters draw the same random numbers and do the same
    // arithmetic.
    EXPECT_EQ(a->particle(i).position, b->particle(i).position);
    EXPECT_EQ(a->particle(i).velocity, b->particle(i).velocity);
    differs |= !(a->particle(i).position == c->particle(i).position);
    const float r = a->particle(i).velocity.Length();
    EXPECT_GE(r, 1 - 1e-4f);
    EXPECT_LE(r, 3 + 1e-4f);
  }
  EXPECT_TRUE(differs);
}

TEST_F(ParticleEmitterTest, ShapeGravityColourAndSizeOverLife) {
  ParticleEmitter* e = Make("Beam");
  e->settings.shape = EmitterShape::Edge;
  e->settings.shapeRadius = 2;
  e->settings.speed = 0;
  e->settings.gravity = 10;
  e->settings.lifetime = 1;
  e->settings.size = 0.2f;
  e->settings.sizeOverLifeEnd = 0;
  e->settings.startColor = Color(1, 0.5f, 0, 1);
  e->settings.colorOverLife = Gradient::TwoColors(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
  // Emit creates particles without Play, so the emitter's own rate adds none and index 0 stays a
  // known particle.
  e->Emit(20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_LE(std::fabs(e->particle(i).position.x), 2.0f);
    EXPECT_EQ(e->particle(i).position.y, 0.0f);
  }
  e->Simulate(0.5f);
  const Particle& p = e->particle(0);
  // Positive gravity pulls down: 0 - 10 * 0.5 = -5.
  EXPECT_FLOAT_EQ(p.velocity.y, -5);
  // The end value is a factor on the starting size. Halfway through life the factor is 0.5, and
  // 0.2 * 0.5 = 0.1.
  EXPECT_FLOAT_EQ(e->ParticleSize(p), 0.1f);
  const Color c = e->ParticleColor(p);
  // The start colour is multiplied by the colour over life: green 0.5 * 1, alpha 1 * 0.5.
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(ParticleEmitterTest, EmissionStopsAtCapacityAndNothingAllocates) {
  ParticleEmitter* e = Make("Full");
  e->settings.maxParticles = 1000;  // more than the array holds
  e->settings.rate = 10000;
  e->settings.lifetime = 5;
  e->Play();
  test::CountAllocations allocations;
  for (int i = 0; i < 120; ++i) e->Simulate(1.0f / 60);
  EXPECT_EQ(allocations.count(), 0u);
  // Two seconds at 10000 per second ask for far more than fits, and none die within 5 s, so the
  // fixed array sets the limit and not maxParticles.
  EXPECT_EQ(e->particleCount(), ParticleEmitter::kCapacity);
  e->settings.maxParticles = 4;
  e->Clear();
  // Emit returns how many particles it made, here cut from 10 to the smaller maxParticles.
  EXPECT_EQ(e->Emit(10), 4);
}

TEST_F(ParticleEmitterTest, PlayOnAwakeStartsWithTheScene) {
  Node* n = Node::Create("Auto");
  n->SetActive(false);
  ParticleEmitter* e = n->AddComponent<ParticleEmitter>();
  // The flag is set while the node is inactive, because activating the node is what reads it.
  e->settings.playOnAwake = true;
  EXPECT_FALSE(e->isPlaying());
  n->SetActive(true);
  EXPECT_TRUE(e->isPlaying());
}

}  // namespace
}  // namespace zz
