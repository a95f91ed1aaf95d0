// Colliders switched off and on, layers and the layer matrix, shape changes that keep contacts.
#include "physics_test_util.h"

#include <ostream>

#include "engine/core/log.h"

namespace zz::physics_test {
namespace {

using LayersTest = PhysicsTest;

// Checks when contacts between colliders begin, last and end as layers, the layer matrix,
// switches, shapes and body types change. The tests mostly follow one path: build a ball and a
// box, run frames so that a first contact is heard or ruled out, change one thing, run more
// frames, and compare the listeners' counts. Those counts run from the start of the test, so a
// second begin shows as 2. Gravity is off, so a ball moves only if it is given a velocity, and the
// parametrised suites send many kinds of change through one test body.
TEST_F(LayersTest, Tutorial_TheMatrixDecidesWhichLayersMeet) {
  // The ball is on layer 8, a wall on layer 9.
  Node* ball = MakeBall("Ball", {0, 0}, 8);
  MakeBox("Wall", {2, 0}, {0.5f, 3}, false, 9);
  // Layers 8 and 9 do not meet: the ball flies through the wall.
  Physics2D::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));  // the matrix is symmetric
  ball->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
  Engine::Get().RunFrames(60);
  // The wall spans x = 1.75 to 2.25. A ball of radius 0.25 that was stopped by it would stay near
  // 1.5, while a free one covers about 5 units in these 60 frames (1 s).
  EXPECT_GT(ball->position().x, 4);
  EXPECT_TRUE(Hears(ball).heard.empty());
}

struct PairCase {
  const char* name;
  int ballLayer;
  int otherLayer;
  bool trigger;
  // Pairs switched off before the nodes are made; the rest of the matrix keeps its default, where
  // all layers meet.
  std::vector<std::pair<int, int>> ignored;
  bool meet;
};
// GoogleTest finds this by the type's namespace and prints the case's name in place of its raw
// bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class LayerPairTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// Ball and box get the same trigger flag, so the pair is solid with solid or trigger with trigger,
// and the flag also picks the event to count. Both sides must agree on the outcome.
TEST_P(LayerPairTest, APairOffInTheMatrixNeverMeets) {
  const PairCase& c = GetParam();
  for (auto [a, b] : c.ignored) Physics2D::IgnoreLayerCollision(a, b);
  Node* ball = MakeBall("Ball", {0, 0}, c.ballLayer);
  ball->GetComponent<CircleCollider2D>()->SetIsTrigger(c.trigger);
  Node* other = MakeBox("Other", {2, 0}, {0.5f, 3}, c.trigger, c.otherLayer);
  ball->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
  Engine::Get().RunFrames(60);
  const char* enter = c.trigger ? "trigger-enter" : "enter";
  EXPECT_EQ(Hears(ball).Count(enter, "Other"), c.meet ? 1 : 0);
  EXPECT_EQ(Hears(other).Count(enter, "Ball"), c.meet ? 1 : 0);
  // The point is the box's centre and the mask holds just the bit of the box's layer, so layer 9
  // gives 512.
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}, 1u << c.otherLayer) != nullptr, true);  // queries still see it
}

// TriggerOff names its pair in reverse order, so it also relies on the matrix being symmetric.
// OtherPairOffStillMeets switches off pairs that involve 8 and 9 but not the pair 8 with 9.
// HighestLayers uses the top two valid layers. The names become test names, so they must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerPairTest,
    ::testing::Values(PairCase{"SolidOff", 8, 9, false, {{8, 9}}, false},
                      PairCase{"TriggerOff", 8, 11, true, {{11, 8}}, false},
                      PairCase{"SameLayerOff", 10, 10, false, {{10, 10}}, false},
                      PairCase{"OtherPairOffStillMeets", 8, 9, false, {{8, 10}, {9, 9}}, true},
                      PairCase{"TriggerOnByDefault", 8, 15, true, {}, true},
                      PairCase{"HighestLayers", 31, 30, false, {{30, 31}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayersTest, ChangingTheMatrixOrALayerWhileTouchingEndsOrKeepsTheContact) {
  Node* ball = MakeBall("Ball", {0, 0}, 8);
  ball->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
  Node* area = MakeBox("Area", {0, 0}, {2, 2}, true, 10);
  Engine::Get().RunFrames(2);
  ASSERT_EQ(Hears(ball).Count("trigger-enter"), 1);

  area->SetLayer(9);  // 9 meets 8 as well: the contact goes on
  Engine::Get().RunFrames(2);
  // The total is checked, not just the exits, so an exit followed by a new enter would show here
  // too.
  EXPECT_EQ(Hears(ball).heard.size(), 1u);

  Physics2D::IgnoreLayerCollision(8, 9);
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Hears(ball).Count("trigger-exit", "Area"), 1);

  // Only 8 with 9 is off, so layer 10 still meets the ball's layer 8.
  area->SetLayer(10);  // a layer that meets again: a new begin
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Hears(ball).Count("trigger-enter", "Area"), 2);
}

TEST_F(LayersTest, BadLayersAreReportedAndChangeNothing) {
  std::vector<std::string> errors;
  Log::Sink old = Log::SetSink([&](LogLevel level, std::string_view text) {
    // Only errors are kept, so log lines of other levels do not disturb the count of three: two
    // refused changes and one refused question.
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  Physics2D::IgnoreLayerCollision(-1, 3);
  Physics2D::IgnoreLayerCollision(3, 32);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(40, 3));
  // The sink refers to the local errors list, so the old one must be back before the test returns.
  Log::SetSink(old);
  EXPECT_EQ(errors.size(), 3u);
  for (int layer = 0; layer < Physics2D::kLayerCount; ++layer)
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(layer), Physics2D::kAllLayers);
}

TEST_F(LayersTest, EngineResetRestoresTheDefaults) {
  Physics2D::IgnoreLayerCollision(8, 9);
  // 0x0F has bits 0 to 3 set, so layer 3 now meets only layers 0 to 3. Layer 5 is not among them,
  // and so bit 3 must vanish from layer 5's own mask as well.
  Physics2D::SetLayerCollisionMask(3, 0x0F);
  Physics2D::SetGravity({1, 2});
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(3), 0x0Fu);
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(5) & (1u << 3), 0u);  // the other half of the matrix
  Engine::Get().Reset();
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(3), Physics2D::kAllLayers);
  EXPECT_EQ(Physics2D::gravity(), Vec2(0, -9.81f));
}

// --- switched off and on ---

struct SwitchCase {
  const char* name;
  // Picks the scene as well as the event names: a solid ball touching the floor's top, or a
  // trigger ball inside a trigger area.
  bool trigger;
  // Switches the ball's collider out of the simulation and back.
  void (*off)(Node* ball);
  void (*on)(Node* ball);
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchOffOnTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

// The solid ball starts at y = 0.75: the floor's top is at 0.5 and the ball's radius is 0.25, so
// they just touch. Counts are read from the floor, which is not itself switched in any of the
// cases.
TEST_P(SwitchOffOnTest, AColliderSwitchedOffAndOnAgainBeginsAnew) {
  const SwitchCase& c = GetParam();
  // The ball rests on a floor (solid) or sits inside an area (trigger).
  Node* ball = MakeBall("Ball", {0, c.trigger ? 0.0f : 0.75f});
  ball->GetComponent<CircleCollider2D>()->SetIsTrigger(c.trigger);
  Node* floor = MakeBox("Floor", {0, 0}, {4, 1}, c.trigger);
  const char* enter = c.trigger ? "trigger-enter" : "enter";
  const char* exit = c.trigger ? "trigger-exit" : "exit";
  Engine::Get().RunFrames(3);
  // Stops here if there was no first contact, since the later counts build on it.
  ASSERT_EQ(Hears(floor).Count(enter, "Ball"), 1);

  c.off(ball);
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Hears(floor).Count(exit, "Ball"), 1);

  c.on(ball);
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Hears(floor).Count(enter, "Ball"), 2);
  // Coming back must add a begin but no second end.
  EXPECT_EQ(Hears(floor).Count(exit, "Ball"), 1);
}

void DisableCollider(Node* n) { n->GetComponent<CircleCollider2D>()->SetEnabled(false); }
void EnableCollider(Node* n) { n->GetComponent<CircleCollider2D>()->SetEnabled(true); }
void Deactivate(Node* n) { n->SetActive(false); }
void Activate(Node* n) { n->SetActive(true); }
// Taking the body out of the simulation takes its collider out too, though the collider itself
// stays enabled.
void Unsimulate(Node* n) { n->GetComponent<Rigidbody2D>()->SetSimulated(false); }
void Simulate(Node* n) { n->GetComponent<Rigidbody2D>()->SetSimulated(true); }
// Used as the off step, so the end and the new begin both fall in the frames after it. Nothing is
// then the on step, and the same final counts of two enters and one exit must hold.
void ToggleTwice(Node* n) {  // off and on in the same frame: the contact still restarts
  DisableCollider(n);
  EnableCollider(n);
}
void Nothing(Node*) {}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchOffOnTest,
                         ::testing::Values(SwitchCase{"ColliderDisabled", false, DisableCollider, EnableCollider},
                                           SwitchCase{"TriggerDisabled", true, DisableCollider, EnableCollider},
                                           SwitchCase{"NodeDeactivated", false, Deactivate, Activate},
                                           SwitchCase{"TriggerNodeDeactivated", true, Deactivate, Activate},
                                           SwitchCase{"BodyNotSimulated", false, Unsimulate, Simulate},
                                           SwitchCase{"TriggerBodyNotSimulated", true, Unsimulate, Simulate},
                                           SwitchCase{"OffAndOnInOneFrame", true, ToggleTwice, Nothing}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayersTest, ReshapingAColliderKeepsTheContactsItStillHas) {
  Node* ball = MakeBall("Ball", {0, 0});
  ball->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
  Node* area = MakeBox("Area", {0, 0}, {2, 2}, true);
  auto* box = area->GetComponent<BoxCollider2D>();
  Engine::Get().RunFrames(2);
  ASSERT_EQ(Hears(ball).Count("trigger-enter"), 1);

  // Every frame a new size, offset or scale that still covers the ball: nothing to tell.
  for (int i = 0; i < 30; ++i) {
    // At the last turn, i = 29, the box is 3.45 wide, 2 * 0.71 = 1.42 high and shifted by 0.29. It
    // spans x = -1.435 to 2.015 and still covers the ball of radius 0.25 at the origin.
    box->SetSize({2.0f + 0.05f * i, 2});
    area->SetLocalScale({1, 1.0f - 0.01f * i, 1});
    box->SetOffset({0.01f * i, 0});
    Engine::Get().RunFrames(1);
  }
  EXPECT_EQ(Hears(ball).heard.size(), 1u);

  // Shrunk away from the ball: it ends, once.
  box->SetOffset({3, 0});
  // The box keeps its width of 3.45, so with an offset of 3 its left edge is at 1.275, well clear
  // of the ball.
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Hears(ball).Count("trigger-exit", "Area"), 1);
  EXPECT_EQ(Hears(ball).heard.size(), 2u);

  // Switching a body between kinematic and dynamic does not restart a lasting trigger contact.
  box->SetOffset({0, 0});
  // Back over the ball, the box begins a second contact, which is why two enters are expected
  // below.
  Engine::Get().RunFrames(2);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  // Both switches happen with no step between them, and the contact must outlast them: still two
  // enters and one exit.
  rb->SetIsKinematic(true);
  rb->SetIsKinematic(false);
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Hears(ball).Count("trigger-enter"), 2);
  EXPECT_EQ(Hears(ball).Count("trigger-exit"), 1);
}

// Solids are heard only by solids and triggers only by triggers. The ball touches the floor and
// sits inside the area all along, so its flag alone decides which of the two it meets. Turning it
// into a trigger ends the floor contact and begins the one with the area.
TEST_F(LayersTest, ASolidTurnedIntoATriggerAreaMeetsTheOtherKind) {
  Node* ball = MakeBall("Ball", {0, 0.75f});
  Node* floor = MakeBox("Floor", {0, 0}, {4, 1});
  Node* area = MakeBox("Area", {0, 0.75f}, {1, 1}, true);
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Hears(ball).Count("enter", "Floor"), 1);
  EXPECT_EQ(Hears(ball).Count("trigger-enter"), 0);
  ball->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Hears(ball).Count("exit", "Floor"), 1);
  EXPECT_EQ(Hears(ball).Count("trigger-enter", "Area"), 1);
  EXPECT_EQ(Hears(floor).Count("trigger-enter"), 0);
  (void)area;
}

// A change between frames that lets two overlapping colliders meet is heard after the very
// next step, whichever way it came: the step looks for new pairs before it starts.
struct MeetCase {
  const char* name;
  // The box is passed as a reference to the pointer, so that this step can make the node and the
  // change step can find it, or make it there.
  void (*before)(Node* ball, Node*& box);  // they overlap but do not meet
  void (*change)(Node* ball, Node*& box);  // now they do
};
void PrintTo(const MeetCase& c, std::ostream* os) { *os << c.name; }

// Has no body, so it is static, and no Listener, so only the ball's records can be asked. The test
// counts by the node name "Box".
Node* SolidBox(Vec2 at) {
  Node* n = Node::Create("Box");
  n->SetPosition({at.x, at.y, 0});
  n->SetLayer(9);
  n->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  return n;
}

class MeetAtOnceTest : public PhysicsTest, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(MeetAtOnceTest, ACollisionMadePossibleBetweenFramesBeginsInTheNextStep) {
  Node* ball = MakeBall("Ball", {0, 0}, 8);
  Node* box = nullptr;
  GetParam().before(ball, box);
  // Three frames of 1/60 s hold two steps of 0.02 s, enough for a contact that was already
  // possible to show up.
  Engine::Get().RunFrames(3);
  ASSERT_EQ(Hears(ball).Count("enter"), 0);
  GetParam().change(ball, box);
  // A frame as long as one fixed step runs one step whatever time was left over: here 0.01 s is
  // left, and 0.03 s still holds just one. A usual frame of 1/60 s might run none.
  Engine::Get().Frame(Time::fixedDeltaTime());
  EXPECT_EQ(Engine::Get().lastFixedSteps(), 1);
  EXPECT_EQ(Hears(ball).Count("enter", "Box"), 1);
}

// Moved starts with the box's left edge at x = 5.5 and then shifts it to span -0.3 to 0.7, over
// the ball. Made leaves the box null until the change creates it.
INSTANTIATE_TEST_SUITE_P(
    Ways, MeetAtOnceTest,
    ::testing::Values(
        MeetCase{"LayerChanged",
                 [](Node*, Node*& box) {
                   Physics2D::IgnoreLayerCollision(8, 9);
                   box = SolidBox({0, 0});
                 },
                 [](Node*, Node*& box) { box->SetLayer(10); }},
        MeetCase{"MatrixChanged",
                 [](Node*, Node*& box) {
                   // The change step lifts this again by passing false, while nodes and layers
                   // stay as they are.
                   Physics2D::IgnoreLayerCollision(8, 9);
                   box = SolidBox({0, 0});
                 },
                 [](Node*, Node*&) { Physics2D::IgnoreLayerCollision(8, 9, false); }},
        MeetCase{"BodyTypeChanged",
                 [](Node* ball, Node*& box) {
                   ball->GetComponent<Rigidbody2D>()->SetIsKinematic(true);  // meets no static collider
                   box = SolidBox({0, 0});
                 },
                 [](Node* ball, Node*&) { ball->GetComponent<Rigidbody2D>()->SetIsKinematic(false); }},
        MeetCase{"Moved", [](Node*, Node*& box) { box = SolidBox({6, 0}); },
                 [](Node*, Node*& box) { box->SetPosition({0.2f, 0, 0}); }},
        MeetCase{"Made", [](Node*, Node*&) {}, [](Node*, Node*& box) { box = SolidBox({0, 0}); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zz::physics_test
