// Helpers of the physics tests: a component that writes down every contact it hears, and
// short builders of bodies and colliders.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz::physics_test {

// Gives the physics tests small scenes and a record of what their colliders were told. Listener
// turns the four contact callbacks into Heard records, in the order they come, and its Count
// overloads tell how often an event came. PhysicsTest resets the engine before and after a test
// and builds the nodes; the test then runs frames and reads the records through Hears. Records
// pile up over a whole test, so a later count includes the earlier events.
struct Heard {
  std::string what;   // "enter", "exit", "trigger-enter", "trigger-exit"
  std::string other;  // the other collider's node
  int contactCount = 0;
  Vec2 firstPoint;
  Vec2 firstNormal;
  Vec2 relativeVelocity;
  const Collider2D* otherCollider = nullptr;
};

class Listener : public Component {
 public:
  void OnCollisionEnter2D(const Collision2D& c) override { Add("enter", c); }
  void OnCollisionExit2D(const Collision2D& c) override { Add("exit", c); }
  void OnTriggerEnter2D(Collider2D& other) override { heard.push_back({"trigger-enter", other.nodeName(), 0, {}, {}, {}, &other}); }
  void OnTriggerExit2D(Collider2D& other) override { heard.push_back({"trigger-exit", other.nodeName(), 0, {}, {}, {}, &other}); }

  int Count(const std::string& what) const {
    int n = 0;
    for (const Heard& h : heard) n += h.what == what;
    return n;
  }
  int Count(const std::string& what, const std::string& other) const {
    int n = 0;
    // Nodes are told apart by name alone, so events from two nodes of the same name are counted
    // together.
    for (const Heard& h : heard) n += h.what == what && h.other == other;
    return n;
  }
  std::vector<Heard> heard;

 private:
  void Add(const char* what, const Collision2D& c) {
    Heard h{what, c.collider->nodeName(), c.contactCount, {}, {}, c.relativeVelocity, c.collider};
    // GetContact(0) is read only when there is a contact; with a count of 0 the point and normal
    // keep their empty values.
    if (c.contactCount > 0) {
      h.firstPoint = c.GetContact(0).point;
      h.firstNormal = c.GetContact(0).normal;
    }
    heard.push_back(h);
  }
};

// A fresh engine for every test, and no gravity unless a test asks for it.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Engine::Get().renderEnabled = false;
    // This has to follow the reset, which puts gravity back to its default of (0, -9.81).
    Physics2D::SetGravity({0, 0});
  }
  void TearDown() override { Engine::Get().Reset(); }

  static Node* MakeNode(const std::string& name, Vec2 at, int layer = 0, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent);
    n->SetPosition({at.x, at.y, 0});
    n->SetLayer(layer);
    return n;
  }
  // A dynamic ball of radius 0.25 with a listener.
  static Node* MakeBall(const std::string& name, Vec2 at, int layer = 0) {
    Node* n = MakeNode(name, at, layer);
    n->AddComponent<Rigidbody2D>();
    n->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    n->AddComponent<Listener>();
    return n;
  }
  // Without a Rigidbody2D the box is static. The size is the full width and height: {10, 1} at y =
  // 0 has its top at 0.5.
  static Node* MakeBox(const std::string& name, Vec2 at, Vec2 size, bool trigger = false, int layer = 0) {
    Node* n = MakeNode(name, at, layer);
    auto* box = n->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    n->AddComponent<Listener>();
    return n;
  }
  // The node must carry a Listener: MakeBall and MakeBox add one, MakeNode does not.
  static Listener& Hears(Node* n) { return *n->GetComponent<Listener>(); }
};

}  // namespace zz::physics_test
