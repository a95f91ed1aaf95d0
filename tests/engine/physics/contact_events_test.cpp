// Contact events: who meets whom, how often, with what, and when it is told.
#include "physics_test_util.h"

#include <ostream>

#include <cmath>

namespace zz::physics_test {
namespace {

using ContactEventsTest = PhysicsTest;

TEST_F(ContactEventsTest, Tutorial_ABallWithATriggerAreaPicksUpACoinAndHitsAWall) {
  // The ball: a solid disc that bounces, and a smaller trigger area that picks things up.
  Node* ball = MakeBall("Ball", {0, 0}, /*layer=*/8);
  ball->GetComponent<CircleCollider2D>()->SetRadius(0.3f);
  auto* area = ball->AddComponent<CircleCollider2D>();
  area->SetRadius(0.25f);
  area->SetIsTrigger(true);
  // A coin is a trigger area; a wall is a solid capsule.
  Node* coin = MakeBox("Coin", {1.5f, 0}, {0.4f, 0.4f}, /*trigger=*/true, /*layer=*/11);
  Node* wall = MakeNode("Wall", {4, 0}, 9);
  wall->AddComponent<CapsuleCollider2D>()->SetSize({0.64f, 3});
  wall->AddComponent<Listener>();

  ball->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
  Engine::Get().RunFrames(90);

  // The trigger area met the coin (enter, then exit as it passed); the solid disc met the wall.
  const Listener& heard = Hears(ball);
  EXPECT_EQ(heard.Count("trigger-enter", "Coin"), 1);
  EXPECT_EQ(heard.Count("trigger-exit", "Coin"), 1);
  ASSERT_EQ(heard.Count("enter", "Wall"), 1);
  EXPECT_EQ(Hears(coin).Count("trigger-enter", "Ball"), 1);
  EXPECT_EQ(Hears(wall).Count("enter", "Ball"), 1);
}

// A body with a solid disc (0.3) and a trigger area of a case's radius, on the body's node or on
// a child node, runs into trigger areas and stops against a solid capsule wall.
struct KindCase {
  const char* name;
  float areaRadius;  // larger than the disc: the area reaches into the solid wall
  bool areaOnChild;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class KindsMeetTheirOwnKindTest : public PhysicsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindsMeetTheirOwnKindTest, TriggersHearOnlyTriggersAndSolidsOnlySolidsOncePerPair) {
  const KindCase& c = GetParam();
  Node* ball = MakeBall("Ball", {0, 0});
  auto* disc = ball->GetComponent<CircleCollider2D>();
  disc->SetRadius(0.3f);
  disc->SetSharedMaterial(PhysicsMaterial2D{0, 0});
  Node* areaNode = c.areaOnChild ? MakeNode("BallArea", {0, 0}, 0, ball) : ball;
  auto* area = areaNode->AddComponent<CircleCollider2D>();
  area->SetRadius(c.areaRadius);
  area->SetIsTrigger(true);
  if (c.areaOnChild) areaNode->AddComponent<Listener>();

  auto capsule = [&](const char* name, Vec2 at, bool trigger) {
    Node* n = MakeNode(name, at);
    auto* cc = n->AddComponent<CapsuleCollider2D>();
    cc->SetSize({0.4f, 3});
    cc->SetIsTrigger(trigger);
    n->AddComponent<Listener>();
    return n;
  };
  Node* lava = capsule("TriggerCapsule", {1.5f, 0}, true);
  Node* coin = MakeBox("TriggerBox", {2.5f, 0}, {0.3f, 0.3f}, true);
  Node* wall = capsule("Wall", {4, 0}, false);

  ball->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
  Engine::Get().RunFrames(120);

  // The ball stopped against the wall and still touches it.
  EXPECT_NEAR(ball->position().x, 4 - 0.2f - 0.3f, 0.03f);
  const Listener& body = Hears(ball);
  const Listener& areaHeard = Hears(areaNode);
  const std::string areaName = c.areaOnChild ? "BallArea" : "Ball";

  // Solid: one begin with the wall, from the disc, with the first contact point on the wall's face.
  ASSERT_EQ(body.Count("enter"), 1);
  const Heard& hit = body.heard[0].what == "enter" ? body.heard[0] : body.heard.back();
  EXPECT_EQ(hit.other, "Wall");
  ASSERT_GE(hit.contactCount, 1);
  EXPECT_NEAR(hit.firstPoint.x, 3.8f, 0.02f);
  EXPECT_NEAR(hit.firstPoint.y, 0, 0.02f);
  EXPECT_NEAR(hit.firstNormal.x, -1, 1e-3f);  // from the wall towards the ball
  EXPECT_NEAR(hit.relativeVelocity.x, -5, 0.01f);
  EXPECT_EQ(body.Count("exit"), 0);
  EXPECT_EQ(Hears(wall).Count("enter", "Ball"), 1);

  // Trigger: each trigger area met once, and never the wall, however far the area reaches.
  EXPECT_EQ(areaHeard.Count("trigger-enter", "TriggerCapsule"), 1);
  EXPECT_EQ(areaHeard.Count("trigger-exit", "TriggerCapsule"), 1);
  EXPECT_EQ(areaHeard.Count("trigger-enter", "TriggerBox"), 1);
  EXPECT_EQ(areaHeard.Count("trigger-enter", "Wall"), 0);
  EXPECT_EQ(Hears(wall).Count("trigger-enter"), 0);
  EXPECT_EQ(Hears(lava).Count("trigger-enter", areaName), 1);
  EXPECT_EQ(Hears(coin).Count("trigger-enter", areaName), 1);
  // No solid event from a trigger area, no trigger event from the disc.
  EXPECT_EQ(Hears(lava).Count("enter") + Hears(coin).Count("enter"), 0);
  if (c.areaOnChild) {
    // The rigidbody's node hears its child's trigger area too.
    EXPECT_EQ(body.Count("trigger-enter", "TriggerBox"), 1);
    EXPECT_EQ(areaHeard.Count("enter"), 0);  // the disc's collisions stay with the disc's node
  }
}

INSTANTIATE_TEST_SUITE_P(Areas, KindsMeetTheirOwnKindTest,
                         ::testing::Values(KindCase{"SmallerAreaOnTheBall", 0.25f, false},
                                           KindCase{"SmallerAreaOnAChild", 0.25f, true},
                                           KindCase{"AreaReachingIntoTheWall", 0.6f, false},
                                           KindCase{"AreaOnAChildReachingIntoTheWall", 0.6f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactEventsTest, CapsulesBounceOffTheirRoundedEndsLikeDiscs) {
  // A horizontal capsule: straight part from x = -1 to 1, end discs of radius 0.32.
  Node* wall = MakeNode("Wall", {0, 0});
  auto* cc = wall->AddComponent<CapsuleCollider2D>();
  cc->SetSize({2.64f, 0.64f});
  cc->SetDirection(CapsuleDirection2D::Horizontal);
  cc->SetSharedMaterial(PhysicsMaterial2D{0, 1});
  struct Case {
    Vec2 start;
    Vec2 velocity;
  } cases[] = {{{2.5f, 1.5f}, {-4, -3}}, {{2.2f, -1.8f}, {-2, 4}}, {{-3, 0.6f}, {5, -1}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.start.x);
    Node* ball = MakeBall("Ball", k.start);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    ball->GetComponent<CircleCollider2D>()->SetSharedMaterial(PhysicsMaterial2D{0, 1});
    rb->SetVelocity(k.velocity);
    rb->SetAngularDrag(0);
    Engine::Get().RunFrames(90);
    const Listener& heard = Hears(ball);
    ASSERT_EQ(heard.Count("enter", "Wall"), 1);
    const Heard& hit = heard.heard[0];
    // The point lies on the end disc and the normal points straight out of its centre.
    const Vec2 capCentre{hit.firstPoint.x > 0 ? 1.0f : -1.0f, 0};
    const Vec2 radial = hit.firstPoint - capCentre;
    EXPECT_NEAR(radial.Length(), 0.32f, 0.01f);
    EXPECT_NEAR(Dot(radial.Normalized(), hit.firstNormal), 1, 1e-3f);
    // A frictionless elastic bounce mirrors the velocity about that normal.
    const Vec2 n = hit.firstNormal;
    const Vec2 mirrored = k.velocity - n * (2 * Dot(k.velocity, n));
    EXPECT_NEAR(rb->velocity().x, mirrored.x, 0.05f);
    EXPECT_NEAR(rb->velocity().y, mirrored.y, 0.05f);
    Node::Destroy(ball);
    Engine::Get().RunFrames(1);
  }
}

TEST_F(ContactEventsTest, EventsArriveAfterTheStepNotWhenTheyHappen) {
  Node* ball = MakeBall("Ball", {0, 0});
  ball->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
  Node* coin = MakeBox("Coin", {0, 0}, {1, 1}, true);
  EXPECT_TRUE(Hears(ball).heard.empty());  // overlapping already, but no step yet
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Hears(ball).Count("trigger-enter", "Coin"), 1);
  coin->SetActive(false);
  EXPECT_EQ(Hears(ball).Count("trigger-exit"), 0);  // told after the next step
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Hears(ball).Count("trigger-exit", "Coin"), 1);
  EXPECT_EQ(Hears(coin).Count("trigger-exit"), 0);  // an inactive node hears nothing
}

// Picks up what it touches the way a coin pickup does: deactivates it in the callback.
class Picker : public Component {
 public:
  void OnTriggerEnter2D(Collider2D& other) override {
    ++picked;
    other.node()->SetActive(false);
    if (destroyToo) Node::Destroy(other.node());
  }
  int picked = 0;
  bool destroyToo = false;
};

TEST_F(ContactEventsTest, CallbacksMayDeactivateOrDestroyWhatTheyTouch) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    Engine::Get().Reset();
    Physics2D::SetGravity({0, 0});
    Node* ball = MakeBall("Ball", {0, 0});
    ball->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
    auto* picker = ball->AddComponent<Picker>();
    picker->destroyToo = destroy;
    // Two coins in reach at once: both are picked in the same step's delivery.
    MakeBox("CoinA", {0.2f, 0}, {0.2f, 0.2f}, true);
    MakeBox("CoinB", {-0.2f, 0}, {0.2f, 0.2f}, true);
    Engine::Get().RunFrames(10);
    EXPECT_EQ(picker->picked, 2);
    // A deactivated coin's exit still reaches the ball; a destroyed one's cannot name it.
    EXPECT_EQ(Hears(ball).Count("trigger-exit"), destroy ? 0 : 2);
  }
}

}  // namespace
}  // namespace zz::physics_test
