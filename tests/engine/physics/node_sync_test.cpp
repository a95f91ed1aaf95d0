// Bodies and colliders follow code that moves their nodes; shapes follow scale and rotation.
#include "physics_test_util.h"

#include <ostream>

#include <array>
#include <cmath>
#include <functional>

namespace zz::physics_test {
namespace {

using NodeSyncTest = PhysicsTest;

// Moves its node by a fixed velocity every frame, the way obstacle code slides platforms.
class Slider : public Component {
 public:
  Vec2 unitsPerSecond;
  float degreesPerSecond = 0;
  void Update() override {
    Vec3 p = node()->position();
    node()->SetPosition({p.x + unitsPerSecond.x * Time::deltaTime(), p.y + unitsPerSecond.y * Time::deltaTime(), 0});
    node()->SetRotationZ(node()->rotationZ() + degreesPerSecond * Time::deltaTime());
  }
};

TEST_F(NodeSyncTest, Tutorial_AKinematicPlatformMovedByCodePushesTheBall) {
  // A kinematic platform whose code slides it right at 2 units per second.
  Node* platform = MakeNode("Platform", {0, 0});
  platform->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
  platform->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  platform->AddComponent<Slider>()->unitsPerSecond = {2, 0};
  // A ball at rest in its way.
  Node* ball = MakeBall("Ball", {1.5f, 0});
  ball->GetComponent<CircleCollider2D>()->SetSharedMaterial(PhysicsMaterial2D{0, 0});

  Engine::Get().RunFrames(120);  // 2 s: the platform travels 4 units

  EXPECT_NEAR(platform->position().x, 4, 0.05f);
  // The body runs one frame behind its node, at the node's speed.
  auto* body = platform->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(body->position().x, platform->position().x, 2.0f / 60 + 1e-3f);
  EXPECT_NEAR(body->velocity().x, 2, 1e-3f);
  // The ball was pushed ahead of the platform's face, never through it.
  EXPECT_GE(ball->position().x, body->position().x + 0.5f + 0.25f - 0.02f);
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, 2, 0.1f);
  EXPECT_EQ(Hears(ball).Count("enter", "Platform"), 1);
}

TEST_F(NodeSyncTest, MovingAndTurningKinematicBodiesSweepThroughTriggerAreas) {
  struct Case {
    const char* name;
    float bladeTurn;  // degrees
    Vec2 ball;
    Vec2 velocity;
    float spin;  // degrees per second
  } cases[] = {{"Slide", 0, {2, 0}, {3, 0}, 0},
               {"SlideUp", 90, {0, 2}, {0, 3}, 0},
               {"Spin", 0, {1, 0}, {0, 0}, 180}};  // half a turn: the blade passes the ball once
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    Physics2D::SetGravity({0, 0});
    // A long kinematic blade that code moves through a ball's trigger area.
    Node* blade = MakeNode("Blade", {0, 0});
    blade->SetRotationZ(c.bladeTurn);
    blade->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
    auto* shape = blade->AddComponent<CapsuleCollider2D>();
    shape->SetSize({0.2f, 3});
    shape->SetIsTrigger(true);
    auto* slider = blade->AddComponent<Slider>();
    slider->unitsPerSecond = c.velocity;
    slider->degreesPerSecond = c.spin;
    Node* ball = MakeBall("Ball", c.ball);
    ball->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
    Engine::Get().RunFrames(60);
    EXPECT_EQ(Hears(ball).Count("trigger-enter", "Blade"), 1);
    EXPECT_EQ(Hears(ball).Count("trigger-exit", "Blade"), 1);
    EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->velocity(), Vec2(0, 0));  // triggers never push
  }
}

TEST_F(NodeSyncTest, AKinematicBodyComesToRestWhereCodeLeavesItsNode) {
  Node* platform = MakeNode("Platform", {0, 0});
  auto* rb = platform->AddComponent<Rigidbody2D>();
  rb->SetIsKinematic(true);
  platform->AddComponent<BoxCollider2D>();
  auto* slider = platform->AddComponent<Slider>();
  slider->unitsPerSecond = {1, 0};
  slider->degreesPerSecond = 30;
  Engine::Get().RunFrames(30);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-3f);
  EXPECT_NEAR(rb->angularVelocity(), 30, 1e-2f);
  slider->SetEnabled(false);
  Engine::Get().RunFrames(5);
  EXPECT_EQ(rb->velocity(), Vec2(0, 0));
  EXPECT_EQ(rb->angularVelocity(), 0);
  EXPECT_FLOAT_EQ(rb->position().x, platform->position().x);
  EXPECT_FLOAT_EQ(rb->rotation(), platform->rotationZ());
  // Its own velocity moves it again, and it writes its pose back to the node.
  rb->SetVelocity({0, -2});
  Engine::Get().RunFrames(30);
  EXPECT_NEAR(platform->position().y, -1, 0.05f);
  EXPECT_FLOAT_EQ(rb->position().y, platform->position().y);
}

TEST_F(NodeSyncTest, AKinematicJumpFartherThanTheTeleportDistanceIsATeleport) {
  for (float far : {1.5f, 4.0f, 12.0f}) {
    SCOPED_TRACE(far);
    Engine::Get().Reset();
    Physics2D::SetGravity({0, 0});
    Node* platform = MakeNode("Platform", {0, 0});
    auto* rb = platform->AddComponent<Rigidbody2D>();
    rb->SetIsKinematic(true);
    platform->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    // A ball between the old place and the new one, out of reach of both.
    Node* ball = MakeBall("Ball", {far / 2, 0});
    ball->GetComponent<CircleCollider2D>()->SetRadius(0.05f);
    Engine::Get().RunFrames(3);
    platform->SetPosition({far, 0, 0});
    Engine::Get().RunFrames(3);
    EXPECT_FLOAT_EQ(rb->position().x, far);
    EXPECT_EQ(rb->velocity(), Vec2(0, 0));
    EXPECT_EQ(ball->position().x, far / 2);  // jumped over, not pushed
    EXPECT_TRUE(Hears(ball).heard.empty());
  }
}

TEST_F(NodeSyncTest, DynamicBodiesMovedByCodeKeepTheirVelocity) {
  Node* ball = MakeBall("Ball", {0, 0});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetVelocity({1, 0});
  Engine::Get().RunFrames(3);
  ball->SetPosition({10, 5, 0});
  Engine::Get().RunFrames(3);  // 0.05 s: 2 steps at 1 unit per second, maybe 3
  EXPECT_NEAR(ball->position().y, 5, 1e-5f);
  EXPECT_GT(ball->position().x, 10.01f);
  EXPECT_LT(ball->position().x, 10.07f);
  EXPECT_FLOAT_EQ(rb->velocity().x, 1);
}

struct FollowCase {
  const char* name;
  void (*move)(Node* collider, Node* parent);
  Vec2 newCentre;
};
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class StaticFollowsTest : public PhysicsTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(StaticFollowsTest, AMovedStaticColliderFollowsItsNode) {
  const FollowCase& c = GetParam();
  Node* parent = MakeNode("Parent", {0, 0});
  Node* wall = MakeNode("Wall", {2, 0}, 3, parent);
  wall->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  wall->AddComponent<Listener>();
  // A ball resting where the wall will be.
  Node* ball = MakeBall("Ball", c.newCentre);
  ball->GetComponent<CircleCollider2D>()->SetRadius(0.1f);
  Engine::Get().RunFrames(2);
  ASSERT_TRUE(Hears(ball).heard.empty());

  c.move(wall, parent);
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}, 1u << 3), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint(c.newCentre + Vec2{0.2f, 0}, 1u << 3), wall->GetComponent<BoxCollider2D>());
  EXPECT_EQ(Hears(ball).Count("enter", "Wall"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, StaticFollowsTest,
    ::testing::Values(FollowCase{"NodeMoved", [](Node* w, Node*) { w->SetPosition({-3, 1, 0}); }, {-3, 1}},
                      FollowCase{"ParentMoved", [](Node*, Node* p) { p->SetPosition({0, 4, 0}); }, {2, 4}},
                      FollowCase{"ParentTurned", [](Node*, Node* p) { p->SetRotationZ(90); }, {0, 2}},
                      FollowCase{"Reparented", [](Node* w, Node*) {
                                   Node* other = Node::Create("Other");
                                   other->SetPosition({5, 5, 0});
                                   w->SetParent(other, false);
                                 }, {7, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeSyncTest, ChildCollidersMoveWithTheirBodyAndChangeBodiesWhenReparented) {
  Node* body = MakeNode("Body", {0, 0});
  auto* rb = body->AddComponent<Rigidbody2D>();
  Node* arm = MakeNode("Arm", {1, 0}, 0, body);
  auto* box = arm->AddComponent<BoxCollider2D>();
  box->SetSize({0.5f, 0.5f});
  // A second arm opposite, so the body turns about its node.
  MakeNode("OtherArm", {-1, 0}, 0, body)->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  EXPECT_EQ(box->attachedRigidbody(), rb);
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity(90);
  Time::SetTimeScale(1.2f);  // one 0.02 s step a frame
  Engine::Get().RunFrames(50);  // 1 s: a quarter turn
  EXPECT_NEAR(arm->position().x, 0, 0.01f);
  EXPECT_NEAR(arm->position().y, 1, 0.01f);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 1}), box);

  // Out from under the body: a static collider of its own.
  arm->SetParent(nullptr);
  rb->SetAngularVelocity(0);
  Engine::Get().RunFrames(1);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 1}), box);
  // And a rigidbody added later takes it over.
  auto* rb2 = arm->AddComponent<Rigidbody2D>();
  EXPECT_EQ(box->attachedRigidbody(), rb2);
  rb2->SetVelocity({0, -1});
  Engine::Get().RunFrames(50);
  EXPECT_NEAR(arm->position().y, 0, 0.01f);
  // Its rigidbody destroyed, the collider is static again where it stands.
  Node::Destroy(rb2);
  Engine::Get().RunFrames(2);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);
}

// A kinematic platform that has stood idle long enough for the engine to let Box2D skip it,
// and then meets the ball: landed on, moved by code, or set going. The ball's path is the same
// to the last bit as beside a platform kept busy all along (a trigger area of a resting
// dynamic body overlapping it, placed far away in the idle run), bodies made in the same order.
struct IdleCase {
  const char* name;
  void (*afterLanding)(Node* platform, Rigidbody2D* rb);
};
void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class IdlePlatformTest : public PhysicsTest, public ::testing::WithParamInterface<IdleCase> {
 protected:
  std::vector<Vec2> BallPath(bool keptBusy) {
    Engine::Get().Reset();
    Engine::Get().renderEnabled = false;
    Physics2D::SetGravity({0, -9.81f});
    Node* platform = MakeBox("Platform", {0, 0}, {3, 0.5f});
    auto* rb = platform->AddComponent<Rigidbody2D>();
    rb->SetIsKinematic(true);
    Node* keeper = MakeNode("Keeper", keptBusy ? Vec2{1, 0} : Vec2{40, 40});
    auto* keeperBody = keeper->AddComponent<Rigidbody2D>();
    keeperBody->SetGravityScale(0);
    auto* area = keeper->AddComponent<CircleCollider2D>();
    area->SetRadius(0.5f);
    area->SetIsTrigger(true);
    platform->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
    Engine::Get().RunFrames(120);  // idle for two seconds

    Node* ball = MakeBall("Ball", {0.3f, 3});
    std::vector<Vec2> path;
    for (int i = 0; i < 240; ++i) {
      if (i == 120) GetParam().afterLanding(platform, rb);
      Engine::Get().RunFrames(1);
      path.push_back(ball->position().xy());
    }
    return path;
  }
};

TEST_P(IdlePlatformTest, AnIdleKinematicPlatformMeetsTheBallAsABusyOneDoes) {
  const std::vector<Vec2> busy = BallPath(true);
  const std::vector<Vec2> idle = BallPath(false);
  ASSERT_EQ(busy.size(), idle.size());
  for (size_t i = 0; i < busy.size(); ++i) {
    ASSERT_EQ(busy[i].x, idle[i].x) << "frame " << i;
    ASSERT_EQ(busy[i].y, idle[i].y) << "frame " << i;
  }
  EXPECT_GT(idle[119].y, 0.2f);  // it landed on the platform and did not fall through
}

INSTANTIATE_TEST_SUITE_P(
    Meetings, IdlePlatformTest,
    ::testing::Values(IdleCase{"Landed", [](Node*, Rigidbody2D*) {}},
                      IdleCase{"MovedByCode", [](Node* p, Rigidbody2D*) { p->AddComponent<Slider>()->unitsPerSecond = {1.5f, 0.5f}; }},
                      IdleCase{"SetGoing", [](Node*, Rigidbody2D* rb) { rb->SetVelocity({-1, 0.5f}); }},
                      IdleCase{"Teleported", [](Node* p, Rigidbody2D*) { p->SetPosition({0.5f, -0.1f, 0}); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A collider two levels below where the tree changes: it finds its rigidbody again when an
// ancestor moves under a body or out from under one, with nothing done to its own node.
struct AncestorCase {
  const char* name;
  bool startUnderBody;
  bool endUnderBody;
};
void PrintTo(const AncestorCase& c, std::ostream* os) { *os << c.name; }

class AncestorReparentTest : public PhysicsTest, public ::testing::WithParamInterface<AncestorCase> {};

TEST_P(AncestorReparentTest, AColliderFollowsItsAncestorsOntoAndOffBodies) {
  const AncestorCase& c = GetParam();
  Node* body = MakeNode("Body", {0, 0});
  auto* rb = body->AddComponent<Rigidbody2D>();
  rb->SetIsKinematic(true);
  Node* holder = MakeNode("Holder", {3, 0}, 0, c.startUnderBody ? body : nullptr);
  Node* arm = MakeNode("Arm", {3, 1}, 0, holder);
  auto* box = arm->AddComponent<BoxCollider2D>();
  box->SetSize({0.5f, 0.5f});
  Engine::Get().RunFrames(2);
  ASSERT_EQ(box->attachedRigidbody(), c.startUnderBody ? rb : nullptr);

  holder->SetParent(c.endUnderBody ? body : nullptr);
  Engine::Get().RunFrames(2);
  EXPECT_EQ(box->attachedRigidbody(), c.endUnderBody ? rb : nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 1}), box);
  // Where it belongs now shows when the body moves.
  body->SetPosition({0, -4, 0});
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Physics2D::OverlapPoint({3, -3}), c.endUnderBody ? box : nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 1}), c.endUnderBody ? nullptr : box);
}

INSTANTIATE_TEST_SUITE_P(Moves, AncestorReparentTest,
                         ::testing::Values(AncestorCase{"OntoABody", false, true},
                                           AncestorCase{"OffABody", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shape under a scale and a turn: points just inside and just outside of it.
struct ShapeCase {
  const char* name;
  Collider2D* (*make)(Node*);
  Vec3 scale;
  float turn;
  std::vector<Vec2> inside;
  std::vector<Vec2> outside;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ScaledShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ScaledShapeTest, SizesAreMultipliedByTheLossyScaleAndTurnWithTheNode) {
  const ShapeCase& c = GetParam();
  Node* parent = MakeNode("Parent", {0, 0});
  parent->SetLocalScale({c.scale.x, 1, 1});
  Node* n = MakeNode("Shape", {0, 0}, 0, parent);
  n->SetLocalScale({1, c.scale.y, 1});
  n->SetRotationZ(c.turn);
  Collider2D* collider = c.make(n);
  for (Vec2 p : c.inside) EXPECT_TRUE(collider->OverlapPoint(p)) << p.x << ", " << p.y;
  for (Vec2 p : c.outside) EXPECT_FALSE(collider->OverlapPoint(p)) << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScaledShapeTest,
    ::testing::Values(
        ShapeCase{"Box", [](Node* n) -> Collider2D* { auto* b = n->AddComponent<BoxCollider2D>(); b->SetSize({1, 1}); return b; },
                  {2, 0.5f, 1}, 0, {{0.97f, 0.2f}, {-0.97f, -0.2f}}, {{0.9f, 0.3f}, {1.05f, 0}}},
        ShapeCase{"BoxTurnedAndOffset", [](Node* n) -> Collider2D* {
                    auto* b = n->AddComponent<BoxCollider2D>(); b->SetSize({2, 0.2f}); b->SetOffset({1, 0}); return b; },
                  {1, 1, 1}, 90, {{0, 1.9f}, {0, 0.1f}}, {{1, 0}, {0, -0.2f}, {0.15f, 1}}},
        ShapeCase{"MirroredBox", [](Node* n) -> Collider2D* { auto* b = n->AddComponent<BoxCollider2D>(); b->SetSize({1, 1}); return b; },
                  {-2, 1, 1}, 0, {{0.97f, 0}, {-0.97f, 0}}, {{1.05f, 0}}},
        ShapeCase{"Circle", [](Node* n) -> Collider2D* { auto* c = n->AddComponent<CircleCollider2D>(); c->SetRadius(0.5f); return c; },
                  {1, 3, 1}, 0, {{1.45f, 0}, {0, -1.45f}}, {{1.55f, 0}, {1.1f, 1.1f}}},
        ShapeCase{"VerticalCapsule", [](Node* n) -> Collider2D* {
                    auto* c = n->AddComponent<CapsuleCollider2D>(); c->SetSize({0.5f, 2}); return c; },
                  {2, 1, 1}, 0, {{0, 0.98f}, {0.48f, 0.5f}, {0.3f, 0.85f}}, {{0.45f, 0.95f}, {0, 1.05f}, {0.55f, 0}}},
        ShapeCase{"HorizontalCapsuleTurned", [](Node* n) -> Collider2D* {
                    auto* c = n->AddComponent<CapsuleCollider2D>(); c->SetSize({4.2f, 0.64f});
                    c->SetDirection(CapsuleDirection2D::Horizontal); return c; },
                  {1, 1, 1}, 90, {{0, 2.08f}, {0.3f, 0}, {0, -2.08f}}, {{0.25f, 2.05f}, {0.35f, 0}, {0, 2.15f}}},
        ShapeCase{"ShortCapsuleIsADisc", [](Node* n) -> Collider2D* {
                    auto* c = n->AddComponent<CapsuleCollider2D>(); c->SetSize({1, 0.6f}); return c; },
                  {1, 1, 1}, 0, {{0.49f, 0}, {0, 0.49f}}, {{0.4f, 0.4f}, {0, 0.55f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only colliders whose nodes changed are looked at before a step, but Box2D must hear of them in
// the order of the world's list, whatever order code moved them in: that order decides which
// contacts begin first.
struct MoveOrderCase {
  const char* name;
  std::array<int, 3> order;  // which of the walls A, B, C is moved first, second, third
};
void PrintTo(const MoveOrderCase& c, std::ostream* os) { *os << c.name; }

class MoveOrderTest : public PhysicsTest, public ::testing::WithParamInterface<MoveOrderCase> {
 protected:
  // Walls made far away, then moved around a ball in one frame; what the ball heard.
  static std::vector<std::string> BallHears(const std::array<int, 3>& order) {
    Engine::Get().Reset();
    Engine::Get().renderEnabled = false;
    Physics2D::SetGravity({0, 0});
    Node* ball = MakeBall("Ball", {0, 0});
    std::array<Node*, 3> walls{MakeBox("A", {20, 0}, {0.5f, 0.5f}), MakeBox("B", {30, 0}, {0.5f, 0.5f}),
                               MakeBox("C", {40, 0}, {0.5f, 0.5f})};
    Engine::Get().RunFrames(2);
    const std::array<Vec2, 3> around{Vec2{0.45f, 0}, Vec2{-0.45f, 0}, Vec2{0, 0.45f}};
    for (int w : order) walls[static_cast<size_t>(w)]->SetPosition({around[w].x, around[w].y, 0});
    Engine::Get().RunFrames(2);
    std::vector<std::string> heard;
    for (const Heard& h : Hears(ball).heard) heard.push_back(h.what + " " + h.other);
    return heard;
  }
};

TEST_P(MoveOrderTest, CollidersMovedInOneFrameReachBox2DInTheOrderTheyWereMade) {
  const std::vector<std::string> inOrder = BallHears({0, 1, 2});
  ASSERT_EQ(inOrder.size(), 3u);
  EXPECT_EQ(BallHears(GetParam().order), inOrder);
}

INSTANTIATE_TEST_SUITE_P(Orders, MoveOrderTest,
                         ::testing::Values(MoveOrderCase{"CBA", {2, 1, 0}}, MoveOrderCase{"BCA", {1, 2, 0}},
                                           MoveOrderCase{"ACB", {0, 2, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A collider whose node changed is noted for the next step; switched off, destroyed or switched
// on again before that step, it must neither be lost nor be visited once gone. The changes are
// made in an Update, after the frame's step, so a destroyed collider goes at the end of that
// same frame while it waits for the next step.
class OnceInUpdate : public Component {
 public:
  std::function<void()> run;
  void Update() override {
    if (run) run();
    run = nullptr;
  }
};

struct PendingCase {
  const char* name;
  void (*between)(Node* wall);  // after the move, before the step
  bool inPlace;                 // the wall is found where it was moved to
};
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class PendingSyncTest : public PhysicsTest, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingSyncTest, AMovedColliderSwitchedBeforeTheStepIsFoundWhereItShouldBe) {
  const PendingCase& c = GetParam();
  Node* wall = MakeBox("Wall", {0, 0}, {0.5f, 0.5f}, false, 3);
  Node* other = MakeBox("Other", {5, 0}, {0.5f, 0.5f}, false, 3);
  Engine::Get().RunFrames(2);
  MakeNode("Script", {0, 0})->AddComponent<OnceInUpdate>()->run = [&] {
    wall->SetPosition({2, 0, 0});
    other->SetPosition({5, 2, 0});
    c.between(wall);
  };
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1u << 3), nullptr);
  Collider2D* atNew = Physics2D::OverlapPoint({2, 0}, 1u << 3);
  EXPECT_EQ(atNew != nullptr, c.inPlace);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 2}, 1u << 3), other->GetComponent<BoxCollider2D>());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PendingSyncTest,
    ::testing::Values(PendingCase{"Kept", [](Node*) {}, true},
                      PendingCase{"Disabled", [](Node* w) { w->GetComponent<BoxCollider2D>()->SetEnabled(false); }, false},
                      PendingCase{"DisabledAndEnabled",
                                  [](Node* w) {
                                    w->GetComponent<BoxCollider2D>()->SetEnabled(false);
                                    w->GetComponent<BoxCollider2D>()->SetEnabled(true);
                                  },
                                  true},
                      PendingCase{"Destroyed", [](Node* w) { Node::Destroy(w->GetComponent<BoxCollider2D>()); }, false},
                      PendingCase{"NodeDestroyed", [](Node* w) { Node::Destroy(w); }, false},
                      PendingCase{"MovedAgainUnderAParent",
                                  [](Node* w) {
                                    Node* holder = Node::Create("Holder");
                                    holder->SetPosition({1, 0, 0});
                                    w->SetParent(holder, false);
                                    holder->SetPosition({0, 0, 0});  // the wall at (2, 0) again
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// A collider on its rigidbody's own node leaves a move of the node to the body; whatever else
// changes on the node in the same frame, before or after the move, must still reach the shape.
struct BodyNodeCase {
  const char* name;
  void (*change)(Node* node, Rigidbody2D* rb);  // in an Update, after the frame's step
  Vec2 inside, outside;
  int layer;  // the layer the shape is found on afterwards
};
void PrintTo(const BodyNodeCase& c, std::ostream* os) { *os << c.name; }

class BodyNodeChangeTest : public PhysicsTest, public ::testing::WithParamInterface<BodyNodeCase> {};

TEST_P(BodyNodeChangeTest, AShapeOnItsBodysNodeFollowsEveryChangeOfTheNode) {
  const BodyNodeCase& c = GetParam();
  for (const bool kinematic : {false, true}) {
    Engine::Get().Reset();
    Engine::Get().renderEnabled = false;
    Physics2D::SetGravity({0, 0});
    Node* body = MakeNode("Body", {0, 0}, 3);
    auto* rb = body->AddComponent<Rigidbody2D>();
    rb->SetIsKinematic(kinematic);
    auto* box = body->AddComponent<BoxCollider2D>();
    box->SetSize({3, 1});
    Engine::Get().RunFrames(2);
    MakeNode("Script", {0, 0})->AddComponent<OnceInUpdate>()->run = [&] { c.change(body, rb); };
    Engine::Get().RunFrames(3);
    const uint32_t mask = 1u << c.layer;
    EXPECT_EQ(Physics2D::OverlapPoint(c.inside, mask), box) << (kinematic ? "kinematic" : "dynamic");
    EXPECT_EQ(Physics2D::OverlapPoint(c.outside), nullptr) << (kinematic ? "kinematic" : "dynamic");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BodyNodeChangeTest,
    ::testing::Values(
        BodyNodeCase{"Moved", [](Node* n, Rigidbody2D*) { n->SetPosition({4, 0, 0}); }, {5.4f, 0}, {0, 0}, 3},
        BodyNodeCase{"MovedThenRescaled",
                     [](Node* n, Rigidbody2D*) {
                       n->SetPosition({4, 0, 0});
                       n->SetLocalScale({1, 3, 1});
                     },
                     {4, 1.4f}, {0, 0}, 3},
        BodyNodeCase{"RescaledThenMoved",
                     [](Node* n, Rigidbody2D*) {
                       n->SetLocalScale({1, 3, 1});
                       n->SetPosition({4, 0, 0});
                     },
                     {4, 1.4f}, {0, 0}, 3},
        BodyNodeCase{"TurnedThenRelayered",
                     [](Node* n, Rigidbody2D*) {
                       n->SetRotationZ(90);
                       n->SetLayer(5);
                     },
                     {0, 1.4f}, {1.4f, 0}, 5},
        BodyNodeCase{"MovedUnderAScaledParent",
                     [](Node* n, Rigidbody2D*) {
                       Node* holder = Node::Create("Holder");
                       holder->SetLocalScale({2, 2, 1});
                       n->SetPosition({1, 0, 0});
                       n->SetParent(holder, false);  // local (1, 0) at twice the size: (2, 0)
                     },
                     {4.9f, 0}, {0, 1.1f}, 3},
        BodyNodeCase{"MovedOutOfTheSimulation",
                     [](Node* n, Rigidbody2D* rb) {
                       rb->SetSimulated(false);
                       n->SetPosition({4, 0, 0});
                       rb->SetSimulated(true);
                     },
                     {5.4f, 0}, {0, 0}, 3},
        BodyNodeCase{"MovedThenRigidbodyDestroyed",
                     [](Node* n, Rigidbody2D* rb) {
                       n->SetPosition({4, 0, 0});
                       Node::Destroy(rb);
                     },
                     {5.4f, 0}, {0, 0}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Only kinematic bodies sample their nodes and may rest, so the world keeps a list of them;
// whatever comes and goes, a kinematic body follows its node at the node's speed and one
// that is not kinematic does not (its velocity stays its own).
struct KinematicListCase {
  const char* name;
  void (*change)(Node* platform, Node* other);
  bool follows;
};
void PrintTo(const KinematicListCase& c, std::ostream* os) { *os << c.name; }

class KinematicListTest : public PhysicsTest, public ::testing::WithParamInterface<KinematicListCase> {};

TEST_P(KinematicListTest, ABodyFollowsItsNodeExactlyWhileItIsKinematic) {
  const KinematicListCase& c = GetParam();
  auto makePlatform = [](const char* name, Vec2 at, bool kinematic) {
    Node* n = MakeNode(name, at);
    n->AddComponent<Rigidbody2D>()->SetIsKinematic(kinematic);
    n->AddComponent<BoxCollider2D>()->SetSize({1, 0.5f});
    return n;
  };
  Node* other = makePlatform("Other", {0, 5}, true);  // listed before the platform
  Node* platform = makePlatform("Platform", {0, 0}, true);
  Engine::Get().RunFrames(3);  // idle long enough to rest
  c.change(platform, other);
  Engine::Get().RunFrames(2);
  platform->AddComponent<Slider>()->unitsPerSecond = {2, 0};
  Engine::Get().RunFrames(30);

  auto* body = platform->GetComponent<Rigidbody2D>();
  ASSERT_TRUE(body->inSimulation());
  // Within one step's travel of the node either way (following it, or teleported to it).
  EXPECT_NEAR(body->position().x, platform->position().x, 2.0f * Time::fixedDeltaTime() + 1e-3f);
  EXPECT_NEAR(body->velocity().x, c.follows ? 2 : 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KinematicListTest,
    ::testing::Values(
        KinematicListCase{"Kept", [](Node*, Node*) {}, true},
        KinematicListCase{"MadeDynamic",
                          [](Node* p, Node*) { p->GetComponent<Rigidbody2D>()->SetIsKinematic(false); }, false},
        KinematicListCase{"MadeDynamicAndKinematicAgain",
                          [](Node* p, Node*) {
                            p->GetComponent<Rigidbody2D>()->SetIsKinematic(false);
                            Engine::Get().RunFrames(1);
                            p->GetComponent<Rigidbody2D>()->SetIsKinematic(true);
                          },
                          true},
        KinematicListCase{"MadeKinematicWhileOut",
                          [](Node* p, Node*) {
                            auto* rb = p->GetComponent<Rigidbody2D>();
                            rb->SetIsKinematic(false);
                            rb->SetSimulated(false);
                            rb->SetIsKinematic(true);
                            rb->SetSimulated(true);
                          },
                          true},
        KinematicListCase{"MadeDynamicWhileDisabled",
                          [](Node* p, Node*) {
                            auto* rb = p->GetComponent<Rigidbody2D>();
                            rb->SetEnabled(false);
                            rb->SetIsKinematic(false);
                            rb->SetEnabled(true);
                          },
                          false},
        KinematicListCase{"DisabledAndEnabled",
                          [](Node* p, Node*) {
                            auto* rb = p->GetComponent<Rigidbody2D>();
                            rb->SetEnabled(false);
                            Engine::Get().RunFrames(1);
                            rb->SetEnabled(true);
                          },
                          true},
        KinematicListCase{"OtherDestroyed", [](Node*, Node* o) { Node::Destroy(o); }, true},
        KinematicListCase{"OtherMadeDynamic",
                          [](Node*, Node* o) { o->GetComponent<Rigidbody2D>()->SetIsKinematic(false); }, true},
        KinematicListCase{"RigidbodyReplaced",
                          [](Node* p, Node*) {
                            Node::Destroy(p->GetComponent<Rigidbody2D>());
                            Engine::Get().RunFrames(1);
                            p->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
                          },
                          true},
        KinematicListCase{"ColliderAdded",
                          [](Node* p, Node*) { p->AddComponent<CircleCollider2D>()->SetRadius(0.2f); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zz::physics_test
