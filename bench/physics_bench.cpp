// The physics of a column of the game, 40 bodies (a dynamic ball with its trigger area, 30
// capsule walls, 5 sliding kinematic platforms, 4 coin trigger areas), stepped through our
// Physics2D and, side by side, the same scene on bare Box2D. The counters give the time of one
// step of each and their ratio: what our layer (node sync, write-back, per-pair events) costs
// (the goal is a ratio of 1.15 at most). The bare scene runs on the same Box2D the game links
// (third_party/box2d, built with our flags), so the ratio compares like with like.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/box_collider2d.h"

#include "goal_table.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kWallsPerSide = 15;
constexpr int kPlatforms = 5;
constexpr int kCoins = 4;
constexpr float kFloor = 2.74f;
constexpr float kCore = 0.0025f;  // same one-piece capsule as the engine's

// Centre position, angle in degrees and full tip-to-tip length; both scenes build their walls from
// this.
struct WallSpec {
  float x, y, angle, length;
};

// Fifteen heights with a wall on either side make the 30 walls. Every third pair (i = 2, 5, 8, 11,
// 14) leans by 30 degrees, the left wall to 60 and the right to 120, and is shorter. The upright
// ones, 4.2 long at a spacing of 2.74, overlap their upright neighbours.
std::vector<WallSpec> Walls() {
  std::vector<WallSpec> walls;
  for (int i = 0; i < kWallsPerSide; ++i)
    for (float side : {-1.0f, 1.0f}) {
      const float slope = (i % 3 == 2) ? 30.0f : 0.0f;
      walls.push_back({side * 3.2f, i * kFloor, 90 + side * slope, i % 3 == 2 ? 3.2f : 4.2f});
    }
  return walls;
}

// A pure function of time, so both scenes can follow the same path. The angular rate grows with i,
// from 1 rad/s for platform 0 to 2.2 for platform 4, which keeps them from moving in step.
float PlatformX(int i, double t) { return 1.5f * static_cast<float>(std::sin(t * (1.0 + 0.3 * i))); }
// One platform every second floor: 1.4, 6.88, 12.36, 17.84 and 23.32.
float PlatformY(int i) { return 1.4f + i * 2 * kFloor; }
float CoinY(int i) { return 2.0f + i * 3 * kFloor; }

// Counts what the ball hears, as the ball's code would look at it.
class Ears : public zz::Component {
 public:
  // Adds contact points, not collisions, to match the pointCount that the bare scene's listener
  // adds up.
  void OnCollisionEnter2D(const zz::Collision2D& c) override { hits += c.contactCount; }
  void OnTriggerEnter2D(zz::Collider2D&) override { ++triggers; }
  int hits = 0, triggers = 0;
};

// --- the scene through our engine ---
struct OurScene {
  zz::Node* ball = nullptr;
  zz::Rigidbody2D* rb = nullptr;
  std::vector<zz::Node*> platforms;
  double time = 0;

  // The engine is a single shared instance, so only one OurScene can be in use at a time. Sizes,
  // positions and materials are repeated by hand in BareScene; a change on one side has to be made
  // on the other, or the ratio compares different work.
  OurScene() {
    zz::Engine::Get().Reset();
    zz::Engine::Get().renderEnabled = false;
    zz::Physics2D::SetGravity({0, -9.81f});
    for (const WallSpec& w : Walls()) {
      zz::Node* n = zz::Node::Create("Wall");
      n->SetPosition({w.x, w.y, 0});
      n->SetRotationZ(w.angle);
      n->SetLayer(9);
      auto* cc = n->AddComponent<zz::CapsuleCollider2D>();
      cc->SetDirection(zz::CapsuleDirection2D::Horizontal);
      cc->SetSize({w.length, 0.64f});
      cc->SetSharedMaterial(zz::PhysicsMaterial2D{0.1f, 0.9f});
    }
    for (int i = 0; i < kPlatforms; ++i) {
      zz::Node* n = zz::Node::Create("Platform");
      n->SetPosition({PlatformX(i, 0), PlatformY(i), 0});
      n->SetLayer(9);
      n->AddComponent<zz::Rigidbody2D>()->SetIsKinematic(true);
      auto* cc = n->AddComponent<zz::CapsuleCollider2D>();
      cc->SetDirection(zz::CapsuleDirection2D::Horizontal);
      cc->SetSize({1.92f, 0.64f});
      platforms.push_back(n);
    }
    for (int i = 0; i < kCoins; ++i) {
      zz::Node* n = zz::Node::Create("Coin");
      n->SetPosition({0, CoinY(i), 0});
      n->SetLayer(11);
      auto* box = n->AddComponent<zz::BoxCollider2D>();
      box->SetSize({0.6f, 0.6f});
      box->SetIsTrigger(true);
    }
    ball = zz::Node::Create("Ball");
    ball->SetPosition({0, 0.5f, 0});
    ball->SetLayer(8);
    rb = ball->AddComponent<zz::Rigidbody2D>();
    ball->AddComponent<zz::CircleCollider2D>()->SetRadius(0.3f);
    auto* area = ball->AddComponent<zz::CircleCollider2D>();
    area->SetRadius(0.25f);
    area->SetIsTrigger(true);
    ball->AddComponent<Ears>();
  }

  // What gameplay does between steps: slides platforms, makes the ball jump.
  void Play(int step) {
    time += kStep;
    for (int i = 0; i < kPlatforms; ++i) platforms[i]->SetPosition({PlatformX(i, time), PlatformY(i), 0});
    // A jump every 40 steps, which is 0.8 s: to the right at steps 0, 80 and 160, to the left at
    // 40 and 120.
    if (step % 40 == 0) {
      rb->SetVelocity({step % 80 == 0 ? 4.0f : -4.0f, 11});
      // Brings the ball back to its start before it can climb out of the column, whose top wall is
      // centred at 38.36. The height is looked at only on a jump step.
      if (ball->position().y > 35) ball->SetPosition({0, 0.5f, 0});
    }
  }
  // One frame of 0.02 s: exactly one physics step, and the frame's bookkeeping around it.
  void Step() { zz::Engine::Get().Frame(kStep); }
};

// --- the same scene on bare Box2D ---
class CountingListener final : public b2ContactListener {
 public:
  // Box2D also calls this for sensors, but their manifold has no points, so touching a coin adds
  // nothing to hits.
  void BeginContact(b2Contact* c) override { hits += c->GetManifold()->pointCount; }
  int hits = 0;
};

struct BareScene {
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  CountingListener listener;
  b2Body* ball = nullptr;
  std::vector<b2Body*> platforms;
  double time = 0;

  // Box2D has no capsule shape, so a very thin box is given a large polygon radius. For length 4.2
  // the half width is 2.1 - 0.3175 = 1.7825, and the radius brings it back to 2.1; the half height
  // is 0.0025 + 0.3175 = 0.32, the same 0.64 thickness as in our scene.
  static void AddCapsule(b2Body* body, float length, float friction, float bounce) {
    const float radius = 0.32f;
    b2PolygonShape shape;
    shape.SetAsBox(length * 0.5f - (radius - kCore), kCore);
    shape.m_radius = radius - kCore;
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = friction;
    def.restitution = bounce;
    body->CreateFixture(&def);
  }

  BareScene() {
    // The world keeps this address, so the scene must not be moved once it is built.
    world->SetContactListener(&listener);
    // A sleeping body is skipped by the solver, which would make some bare steps cheaper than the
    // rest.
    world->SetAllowSleeping(false);
    for (const WallSpec& w : Walls()) {
      b2BodyDef def;
      def.position.Set(w.x, w.y);
      def.angle = w.angle * b2_pi / 180;
      AddCapsule(world->CreateBody(&def), w.length, 0.1f, 0.9f);
    }
    for (int i = 0; i < kPlatforms; ++i) {
      b2BodyDef def;
      def.type = b2_kinematicBody;
      def.position.Set(PlatformX(i, 0), PlatformY(i));
      b2Body* b = world->CreateBody(&def);
      AddCapsule(b, 1.92f, 0.4f, 0);
      platforms.push_back(b);
    }
    for (int i = 0; i < kCoins; ++i) {
      b2BodyDef def;
      def.position.Set(0, CoinY(i));
      b2PolygonShape box;
      // SetAsBox takes half extents, so this is the 0.6 by 0.6 box of our coins.
      box.SetAsBox(0.3f, 0.3f);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.isSensor = true;
      world->CreateBody(&def)->CreateFixture(&fd);
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 0.5f);
    ball = world->CreateBody(&def);
    b2CircleShape disc;
    disc.m_radius = 0.3f;
    b2FixtureDef fd;
    fd.shape = &disc;
    fd.density = 1;
    ball->CreateFixture(&fd);
    // CreateFixture has copied the first circle, so the same shape and definition can be changed
    // and used again. Density 0 keeps the trigger area from adding to the ball's mass.
    disc.m_radius = 0.25f;
    fd.isSensor = true;
    fd.density = 0;
    ball->CreateFixture(&fd);
  }

  void Play(int step) {
    time += kStep;
    for (int i = 0; i < kPlatforms; ++i) {
      const float x = PlatformX(i, time);
      // A kinematic body is moved by velocity: the distance left, divided by the step, lands it on
      // x after one step. From 0 to 0.03 that is 1.5 units a second. Measuring from the actual
      // position keeps errors from adding up.
      platforms[i]->SetLinearVelocity(b2Vec2((x - platforms[i]->GetPosition().x) / kStep, 0));
    }
    if (step % 40 == 0) {
      ball->SetLinearVelocity(b2Vec2(step % 80 == 0 ? 4.0f : -4.0f, 11));
      if (ball->GetPosition().y > 35) ball->SetTransform(b2Vec2(0, 0.5f), 0);
    }
  }
  // The 8 velocity and 3 position iterations drive the cost of a step, so the ratio is fair only
  // while the engine's own step uses the same counts.
  void Step() { world->Step(kStep, 8, 3); }
};

// Only Step is on the clock; the moves made by Play are left out for both scenes. The step counter
// is the caller's and runs on between calls, so after a warm-up of 200 the next batch covers steps
// 200 to 249 and the jumps keep their rhythm.
template <class Scene>
double TimeSteps(Scene& scene, int& step, int count) {
  double seconds = 0;
  for (int i = 0; i < count; ++i, ++step) {
    scene.Play(step);
    const auto start = std::chrono::steady_clock::now();
    scene.Step();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds;
}

void BM_Column40Bodies(benchmark::State& state) {
  OurScene ours;
  BareScene bare;
  int ourStep = 0, bareStep = 0;
  TimeSteps(ours, ourStep, 200);  // warm up both
  TimeSteps(bare, bareStep, 200);
  constexpr int kBatch = 50;
  double ourSeconds = 0, bareSeconds = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    // Short batches taken in turn spread a change in the machine's speed over both sums instead of
    // loading it on one.
    ourSeconds += TimeSteps(ours, ourStep, kBatch);
    bareSeconds += TimeSteps(bare, bareStep, kBatch);
    steps += kBatch;
  }
  state.counters["ours_us_per_step"] = ourSeconds / steps * 1e6;
  state.counters["box2d_us_per_step"] = bareSeconds / steps * 1e6;
  state.counters["overhead_ratio"] = bareSeconds > 0 ? ourSeconds / bareSeconds : 0;
  const double ratio = bareSeconds > 0 ? ourSeconds / bareSeconds : 0;
  zz::bench::GoalTable::Row("Physics2D step / bare Box2D step, 40 bodies", zz::bench::Fmt("%.2f", ratio),
                            zz::bench::Fmt("bare Box2D %.1f us a step", bareSeconds / steps * 1e6), "<= 1.15",
                            ratio <= 1.15);
  // Shown side by side so that a reader can see whether both balls meet a similar number of
  // contacts. Ours is read before Reset, while the ball's node is still there.
  state.counters["ball_hits"] = ours.ball->GetComponent<Ears>()->hits;
  state.counters["box2d_hits"] = bare.listener.hits;
  zz::Engine::Get().Reset();
}
BENCHMARK(BM_Column40Bodies)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
