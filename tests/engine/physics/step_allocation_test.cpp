// Once a scene is set up, physics steps (contacts coming and going, events delivered, bodies
// following their nodes) take nothing from the heap.
#include "physics_test_util.h"

#include "engine/core/world.h"

#include "support/alloc_counter.h"

namespace zz::physics_test {
namespace {

class Slide : public Component {
 public:
  void Update() override {
    const float x = 1.5f * std::sin(static_cast<float>(Time::timeAsDouble()) * 2);
    node()->SetPosition({x, node()->position().y, 0});
  }
};

// Switches its node's collider off and on, and flips a layer, now and then.
class Blinker : public Component {
 public:
  void Update() override {
    if (++frame % 7 == 0) collider->SetEnabled(!collider->enabled());
    if (frame % 11 == 0) node()->SetLayer(node()->layer() == 3 ? 4 : 3);
  }
  Collider2D* collider = nullptr;
  int frame = 0;
};

using StepAllocationTest = PhysicsTest;

TEST_F(StepAllocationTest, Tutorial_StepsOfASetUpSceneAllocateNothing) {
  Physics2D::SetGravity({0, -9.81f});
  // A column: two walls, a floor, a sliding kinematic platform, trigger areas that blink.
  for (float side : {-3.0f, 3.0f}) {
    Node* wall = MakeNode("Wall", {side, 5});
    auto* cc = wall->AddComponent<CapsuleCollider2D>();
    cc->SetSize({0.64f, 12});
    cc->SetSharedMaterial(PhysicsMaterial2D{0, 1});
  }
  MakeBox("Floor", {0, -1}, {8, 1});
  Node* platform = MakeNode("Platform", {0, 3});
  platform->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
  auto* pc = platform->AddComponent<CapsuleCollider2D>();
  pc->SetSize({1.92f, 0.64f});
  pc->SetDirection(CapsuleDirection2D::Horizontal);
  platform->AddComponent<Slide>();
  for (int i = 0; i < 6; ++i) {
    Node* area = MakeBox("Area", {-2.0f + 0.8f * i, 1.5f}, {0.6f, 3}, true, 3);
    area->AddComponent<Blinker>()->collider = area->GetComponent<BoxCollider2D>();
  }
  Node* ball = MakeBall("Ball", {0, 1});
  ball->GetComponent<CircleCollider2D>()->SetSharedMaterial(PhysicsMaterial2D{0, 0.9f});
  auto* area = ball->AddComponent<CircleCollider2D>();
  area->SetRadius(0.2f);
  area->SetIsTrigger(true);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetVelocity({4, 6});
  std::vector<Listener*> listeners;
  World::FindObjectsOfType(listeners);
  for (Listener* l : listeners) l->heard.reserve(10000);  // the test's own notes must not count
  Engine::Get().RunFrames(120);  // warm up: Box2D's pools and our buffers reach their size

  const size_t heardBefore = Hears(ball).heard.size();
  test::CountAllocations allocations;
  for (int i = 0; i < 600; ++i) {
    if (i % 40 == 0) {  // jumps, the way the ball's code makes them
      rb->SetIsKinematic(false);
      rb->SetVelocity({0, 0});
      rb->AddForce({i % 80 == 0 ? 50.0f : -50.0f, 400});
    }
    Engine::Get().RunFrames(1);
  }
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_GT(Hears(ball).heard.size(), heardBefore + 20);  // the ball was busy meanwhile
}

}  // namespace
}  // namespace zz::physics_test
