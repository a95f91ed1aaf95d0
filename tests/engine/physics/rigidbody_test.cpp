// Rigidbody2D: a node under the simulation, its forces, velocities, type and poses.
#include "physics_test_util.h"

#include <ostream>

#include "engine/core/log.h"

#include <cmath>

namespace zz::physics_test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, Tutorial_ABallFallsOntoAFloorAndTellsUs) {
  Physics2D::SetGravity({0, -9.81f});
  // A static floor: a collider without a rigidbody stays where its node is.
  Node* floor = MakeBox("Floor", {0, 0}, {10, 1});
  // A ball: the rigidbody makes it fall, its collider makes it land.
  Node* ball = MakeBall("Ball", {0, 3});
  auto* rb = ball->GetComponent<Rigidbody2D>();

  Engine::Get().RunFrames(120);  // two seconds

  // The body wrote its pose back to the node: the ball rests on the floor's top (y = 0.5).
  EXPECT_NEAR(ball->position().y, 0.75f, 0.02f);
  EXPECT_NEAR(rb->velocity().y, 0, 0.05f);
  // Both nodes heard the landing once, each with the other's name and a contact point.
  ASSERT_EQ(Hears(ball).Count("enter"), 1);
  EXPECT_EQ(Hears(ball).heard[0].other, "Floor");
  EXPECT_NEAR(Hears(ball).heard[0].firstPoint.y, 0.5f, 0.02f);
  EXPECT_EQ(Hears(floor).Count("enter", "Ball"), 1);
}

struct ForceCase {
  const char* name;
  ForceMode2D mode;
  float fixedStep;
  float mass;
  Vec2 force;
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, OneStepChangesTheSpeedByTheForceOverTheMass) {
  const ForceCase& c = GetParam();
  Time::SetFixedDeltaTime(c.fixedStep);
  Node* ball = MakeBall("Ball", {0, 0});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetMass(c.mass);
  rb->SetVelocity({1, -2});

  rb->AddForce(c.force, c.mode);
  const Vec2 expectedChange = c.mode == ForceMode2D::Force ? c.force * (c.fixedStep / c.mass) : c.force / c.mass;
  if (c.mode == ForceMode2D::Impulse) {
    // An impulse acts at once, before any step.
    EXPECT_NEAR(rb->velocity().x, 1 + expectedChange.x, 1e-4f);
  } else {
    EXPECT_FLOAT_EQ(rb->velocity().x, 1);  // a force waits for the step
  }
  // Step exactly once.
  for (int frames = 0; Engine::Get().lastFixedSteps() == 0; ++frames) {
    Time::SetTimeScale(c.fixedStep * 60.0f);  // one step's worth of game time per frame
    Engine::Get().RunFrames(1);
    ASSERT_LT(frames, 3);
  }
  ASSERT_EQ(Engine::Get().lastFixedSteps(), 1);
  const float tolerance = 1e-4f * std::max(1.0f, std::fabs(expectedChange.y));
  EXPECT_NEAR(rb->velocity().x, 1 + expectedChange.x, tolerance);
  EXPECT_NEAR(rb->velocity().y, -2 + expectedChange.y, tolerance);

  // The force was used up by that step.
  const Vec2 after = rb->velocity();
  Engine::Get().RunFrames(1);
  EXPECT_NEAR(rb->velocity().x, after.x, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"JumpAtNormalSpeed", ForceMode2D::Force, 0.02f, 1.0f, {50, 600}},
                      ForceCase{"HeavyBall", ForceMode2D::Force, 0.02f, 2.5f, {-50, 600}},
                      ForceCase{"TutorialSlowMotion", ForceMode2D::Force, 0.0004f, 1.0f, {50, 600}},
                      ForceCase{"SlowMotionHeavy", ForceMode2D::Force, 0.0004f, 4.0f, {-50, 300}},
                      ForceCase{"Impulse", ForceMode2D::Impulse, 0.02f, 2.0f, {4, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, GravityScaleAndMassDecideTheFall) {
  Physics2D::SetGravity({0, -10});
  struct Case {
    float gravityScale;
    float mass;
  } cases[] = {{1, 1}, {2, 1}, {1, 5}, {0, 1}, {-0.5f, 3}};
  std::vector<Rigidbody2D*> bodies;
  for (const Case& c : cases) {
    Node* n = MakeBall("Ball", {static_cast<float>(bodies.size()) * 2, 0});
    auto* rb = n->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(c.gravityScale);
    rb->SetMass(c.mass);  // gravity pulls every mass alike
    bodies.push_back(rb);
  }
  Time::SetTimeScale(0.6f);  // 0.01 s of game time a frame: one step every other frame
  Engine::Get().RunFrames(100);  // 1 s, 50 steps
  for (size_t i = 0; i < bodies.size(); ++i)
    EXPECT_NEAR(bodies[i]->velocity().y, -10 * cases[i].gravityScale, 1e-3f) << "case " << i;
}

TEST_F(RigidbodyTest, AngularVelocityIsInDegreesPerSecond) {
  Node* ball = MakeBall("Ball", {0, 0});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity(-2000);
  EXPECT_FLOAT_EQ(rb->angularVelocity(), -2000);
  Time::SetTimeScale(1.2f);  // 0.02 s a frame: one step each
  Engine::Get().RunFrames(5);  // 0.1 s
  EXPECT_NEAR(ball->rotationZ(), -200, 0.01f);
  EXPECT_NEAR(rb->rotation(), -200, 0.01f);
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreGravityAndForcesButKeepTheirVelocity) {
  Physics2D::SetGravity({0, -9.81f});
  Node* ball = MakeBall("Ball", {0, 0});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetIsKinematic(true);
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
  rb->SetVelocity({1, 0});
  rb->AddForce({0, 1000});
  Time::SetTimeScale(1.2f);
  Engine::Get().RunFrames(50);  // 1 s
  EXPECT_NEAR(ball->position().x, 1, 1e-3f);
  EXPECT_NEAR(ball->position().y, 0, 1e-5f);

  // Back to dynamic: the ball's jump clears the motion and pushes once.
  rb->SetIsKinematic(false);
  rb->SetVelocity({0, 0});
  rb->AddForce({0, 100});
  Engine::Get().RunFrames(1);
  EXPECT_NEAR(rb->velocity().y, 100 * 0.02f - 9.81f * 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, OutOfTheSimulationTheBodyKeepsItsStateAndItsNodeIsFree) {
  struct Case {
    const char* how;
    void (*off)(Node*);
    void (*on)(Node*);
  } cases[] = {
      {"simulated", [](Node* n) { n->GetComponent<Rigidbody2D>()->SetSimulated(false); },
       [](Node* n) { n->GetComponent<Rigidbody2D>()->SetSimulated(true); }},
      {"component", [](Node* n) { n->GetComponent<Rigidbody2D>()->SetEnabled(false); },
       [](Node* n) { n->GetComponent<Rigidbody2D>()->SetEnabled(true); }},
      {"node", [](Node* n) { n->SetActive(false); }, [](Node* n) { n->SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Engine::Get().Reset();
    Physics2D::SetGravity({0, 0});
    Node* ball = MakeBall("Ball", {0, 0});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetVelocity({3, 0});
    c.off(ball);
    EXPECT_FALSE(rb->inSimulation());
    EXPECT_FALSE(ball->GetComponent<CircleCollider2D>()->inSimulation());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    Engine::Get().RunFrames(30);
    EXPECT_FLOAT_EQ(ball->position().x, 0);  // not moving while out
    ball->SetPosition({5, 5, 0});
    c.on(ball);
    EXPECT_TRUE(rb->inSimulation());
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), ball->GetComponent<CircleCollider2D>());
    EXPECT_FLOAT_EQ(rb->velocity().x, 3);
  }
}

TEST_F(RigidbodyTest, PosesOfTheLastTwoStepsInterpolate) {
  Node* ball = MakeBall("Ball", {0, 0});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetVelocity({10, 0});
  EXPECT_EQ(rb->previousPose().position, rb->currentPose().position);  // a new body sits still
  Engine::Get().RunFrames(2);  // 1/30 s: one step of 0.02 s
  EXPECT_NEAR(rb->previousPose().position.x, 0, 1e-5f);
  EXPECT_NEAR(rb->currentPose().position.x, 0.2f, 1e-4f);
  const float alpha = Engine::Get().interpolationAlpha();
  EXPECT_NEAR(rb->InterpolatedPose(alpha).position.x, 0.2f * alpha, 1e-4f);
  EXPECT_NEAR(rb->InterpolatedPose(2.0f).position.x, 0.2f, 1e-4f);  // alpha is clamped

  // A teleport by code does not smear: both poses jump.
  ball->SetPosition({-4, 1, 0});
  rb->SetVelocity({0, 0});
  Engine::Get().RunFrames(2);
  EXPECT_EQ(rb->previousPose().position, rb->currentPose().position);
  EXPECT_NEAR(rb->currentPose().position.x, -4, 1e-5f);
}

TEST_F(RigidbodyTest, MassAndMaterialsDecideTheOutcomeOfACollision) {
  // A light ball hits a heavy one head on; both bounce fully.
  Node* light = MakeBall("Light", {-1, 0});
  Node* heavy = MakeBall("Heavy", {1, 0});
  auto* a = light->GetComponent<Rigidbody2D>();
  auto* b = heavy->GetComponent<Rigidbody2D>();
  a->SetMass(1);
  b->SetMass(3);
  a->SetSharedMaterial(PhysicsMaterial2D{0, 1});
  heavy->GetComponent<CircleCollider2D>()->SetSharedMaterial(PhysicsMaterial2D{0, 1});
  EXPECT_FLOAT_EQ(light->GetComponent<CircleCollider2D>()->bounciness(), 1);  // from its body
  a->SetVelocity({4, 0});
  Engine::Get().RunFrames(60);
  // Elastic collision: v1' = (m1 - m2) / (m1 + m2) v = -2, v2' = 2 m1 / (m1 + m2) v = 2.
  EXPECT_NEAR(a->velocity().x, -2, 0.05f);
  EXPECT_NEAR(b->velocity().x, 2, 0.05f);
}

TEST_F(RigidbodyTest, ValuesThatAreNotNumbersAreRefusedAndLogged) {
  std::vector<std::string> lines;
  Log::Sink old = Log::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
  Node* ball = MakeBall("Ball", {0, 0});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetVelocity({1, 2});
  const float nan = std::nanf("");
  rb->SetVelocity({nan, 0});
  rb->AddForce({0, INFINITY});
  rb->SetMass(0);
  rb->SetMass(-1);
  rb->SetAngularVelocity(nan);
  ball->GetComponent<CircleCollider2D>()->SetRadius(nan);
  Log::SetSink(old);
  EXPECT_EQ(lines.size(), 6u);
  EXPECT_EQ(rb->velocity(), Vec2(1, 2));
  EXPECT_FLOAT_EQ(rb->mass(), 1);
  EXPECT_FLOAT_EQ(ball->GetComponent<CircleCollider2D>()->radius(), 0.25f);
  Engine::Get().RunFrames(3);
  EXPECT_TRUE(std::isfinite(ball->position().x));
}

}  // namespace
}  // namespace zz::physics_test
