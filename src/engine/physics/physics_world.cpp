#include "engine/physics/physics_world.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

#include <algorithm>
#include <typeinfo>

namespace zz {
namespace {

constexpr size_t kReservedBodies = 512;
constexpr size_t kReservedColliders = 2048;
constexpr size_t kReservedEvents = 1024;

}  // namespace

PhysicsWorld& PhysicsWorld::Install() {
  // The physics runs on the main thread only, so the first call needs no guard.
  instance_ = new PhysicsWorld();
  Engine::Get().AddSystem(instance_, kSystemOrder);
  return *instance_;
}

PhysicsWorld::PhysicsWorld() : pairs_(kReservedEvents) {
  bodies_.reserve(kReservedBodies);
  kinematic_.reserve(kReservedBodies);
  colliders_.reserve(kReservedColliders);
  toSync_.reserve(kReservedColliders);
  syncing_.reserve(kReservedColliders);
  scratch_.reserve(256);
  pending_.reserve(kReservedEvents);
  delivering_.reserve(kReservedEvents);
  held_.reserve(256);
  masks_.fill(0xFFFFFFFFu);
  MakeWorld();
}

void PhysicsWorld::MakeWorld() {
  world_ = std::make_unique<b2World>(b2Vec2(kDefaultGravity.x, kDefaultGravity.y));
  world_->SetContactListener(this);
  world_->SetContactFilter(this);
  world_->SetAllowSleeping(false);
}

void PhysicsWorld::OnReset() {
  // Every component is gone by now; forget anything that slipped through and start afresh.
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->slot_ = -1;
    rb->kinematicSlot_ = -1;
  }
  for (Collider2D* c : colliders_) {
    c->fixture_ = nullptr;
    c->ownBody_ = nullptr;
    c->rigidbody_ = nullptr;
    c->slot_ = -1;
  }
  for (Collider2D* c : toSync_) c->toSync_ = false;
  bodies_.clear();
  kinematic_.clear();
  colliders_.clear();
  toSync_.clear();
  pending_.clear();
  delivering_.clear();
  held_.clear();
  pairs_.Clear();
  keeping_ = 0;
  shapesMoved_ = false;
  stepClock_ = 0;
  masks_.fill(0xFFFFFFFFu);
  velocityIterations = 8;
  positionIterations = 3;
  MakeWorld();
}

Vec2 PhysicsWorld::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) { world_->SetGravity(b2Vec2(g.x, g.y)); }

void PhysicsWorld::SetLayerMeets(int layer1, int layer2, bool meet) {
  const uint32_t bit2 = 1u << layer2, bit1 = 1u << layer1;
  const uint32_t old1 = masks_[layer1], old2 = masks_[layer2];
  masks_[layer1] = meet ? (masks_[layer1] | bit2) : (masks_[layer1] & ~bit2);
  masks_[layer2] = meet ? (masks_[layer2] | bit1) : (masks_[layer2] & ~bit1);
  if (masks_[layer1] != old1 || masks_[layer2] != old2) RefilterAll();
}

void PhysicsWorld::RefilterAll() {
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
  ShapesMoved();
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
  if (rb.slot_ >= 0) return;
  rb.slot_ = static_cast<int32_t>(bodies_.size());
  bodies_.push_back(&rb);
  ListKinematic(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
  const int32_t slot = rb.slot_;
  if (slot < 0 || static_cast<size_t>(slot) >= bodies_.size() || bodies_[slot] != &rb) return;
  bodies_[slot] = bodies_.back();
  bodies_[slot]->slot_ = slot;
  bodies_.pop_back();
  rb.slot_ = -1;
  ListKinematic(rb);
}

void PhysicsWorld::ListKinematic(Rigidbody2D& rb) {
  const bool wanted = rb.slot_ >= 0 && rb.bodyType_ == RigidbodyType2D::Kinematic;
  const int32_t slot = rb.kinematicSlot_;
  const bool listed = slot >= 0 && static_cast<size_t>(slot) < kinematic_.size() && kinematic_[slot] == &rb;
  if (wanted == listed) return;
  if (wanted) {
    rb.kinematicSlot_ = static_cast<int32_t>(kinematic_.size());
    kinematic_.push_back(&rb);
    return;
  }
  kinematic_[slot] = kinematic_.back();
  kinematic_[slot]->kinematicSlot_ = slot;
  kinematic_.pop_back();
  rb.kinematicSlot_ = -1;
}

void PhysicsWorld::AddCollider(Collider2D& c) {
  if (c.slot_ >= 0) return;
  c.slot_ = static_cast<int32_t>(colliders_.size());
  colliders_.push_back(&c);
  // Each collider is queued at most once: room for all of them keeps a step from allocating.
  if (toSync_.capacity() < colliders_.capacity()) {
    toSync_.reserve(colliders_.capacity());
    syncing_.reserve(colliders_.capacity());
  }
}

void PhysicsWorld::QueueSync(Collider2D& c) {
  if (c.toSync_ || c.slot_ < 0) return;
  c.toSync_ = true;
  toSync_.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
  const int32_t slot = c.slot_;
  if (slot < 0 || static_cast<size_t>(slot) >= colliders_.size() || colliders_[slot] != &c) return;
  colliders_[slot] = colliders_.back();
  colliders_[slot]->slot_ = slot;
  colliders_.pop_back();
  c.slot_ = -1;
  if (c.toSync_) {
    c.toSync_ = false;
    auto it = std::find(toSync_.begin(), toSync_.end(), &c);
    if (it != toSync_.end()) {
      *it = toSync_.back();
      toSync_.pop_back();
    }
  }
}

Rigidbody2D* PhysicsWorld::FindRigidbody(const Node* node, const Rigidbody2D* exclude) {
  // Rigidbody2D is final: comparing the exact type is enough, and much cheaper than a cast that
  // searches every component's class tree.
  for (const Node* n = node; n; n = n->parent())
    for (size_t i = 0; i < n->componentCount(); ++i) {
      Component* c = n->component(i);
      if (!c || typeid(*c) != typeid(Rigidbody2D)) continue;
      auto* rb = static_cast<Rigidbody2D*>(c);
      if (rb != exclude && rb->alive()) return rb;
    }
  return nullptr;
}

void PhysicsWorld::Attach(Collider2D& c, const Rigidbody2D* exclude) {
  if (!c.wanted_ || c.fixture_) return;
  Node* node = c.node();
  Rigidbody2D* rb = FindRigidbody(node, exclude);
  c.rigidbody_ = rb;
  // Found while a rigidbody that is still there was left out: look again at the next step.
  c.bodiesSeen_ = exclude ? rigidbodyEpoch_ - 1 : rigidbodyEpoch_;
  c.treeSeen_ = Node::hierarchyVersion();
  c.layer_ = node->layer();
  c.nodeVersion_ = node->transformVersion();
  if (rb) {
    if (!rb->body_) return;  // waits for its rigidbody to enter the simulation
    c.CreateFixture(*rb->body_, *rb->node());
    rb->ApplyMass();
    return;
  }
  const Pose2D pose = Collider2D::SafePose(*node);
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(pose.position.x, pose.position.y);
  def.angle = pose.rotation * kDeg2Rad;
  c.ownBody_ = world_->CreateBody(&def);
  c.CreateFixture(*c.ownBody_, *node);
}

void PhysicsWorld::Detach(Collider2D& c) {
  if (c.fixture_) {
    b2Body* body = c.fixture_->GetBody();
    b2Fixture* fixture = c.fixture_;
    c.fixture_ = nullptr;
    body->DestroyFixture(fixture);
    if (c.rigidbody_ && c.rigidbody_->body_ == body) c.rigidbody_->ApplyMass();
  }
  if (c.ownBody_) {
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
  c.rigidbody_ = nullptr;
}

void PhysicsWorld::Rebuild(Collider2D& c) {
  if (!c.fixture_) return;
  KeepContacts keep;
  b2Body* body = c.fixture_->GetBody();
  b2Fixture* old = c.fixture_;
  c.fixture_ = nullptr;
  body->DestroyFixture(old);
  const Node* frame = c.ownBody_ ? c.node() : c.rigidbody_->node();
  c.CreateFixture(*body, *frame);
  if (!c.ownBody_) c.rigidbody_->ApplyMass();
}

void PhysicsWorld::AdoptColliders(Rigidbody2D& rb) {
  scratch_.clear();
  rb.node()->GetComponentsInChildren(scratch_);
  for (Collider2D* c : scratch_) {
    if (!c->wanted_) continue;
    if (FindRigidbody(c->node()) != &rb) continue;
    if (c->fixture_ && c->fixture_->GetBody() == rb.body_) continue;
    Detach(*c);
    Attach(*c);
  }
  scratch_.clear();
}

void PhysicsWorld::ReleaseColliders(Rigidbody2D& rb) {
  // Colliders may have moved away from below the rigidbody, so look at all of them.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i];
    if (c->rigidbody_ != &rb) continue;
    Detach(*c);
    Attach(*c, &rb);
  }
}

void PhysicsWorld::ForgetRigidbody(const Rigidbody2D& rb) {
  for (Collider2D* c : colliders_)
    if (c->rigidbody_ == &rb) {
      if (c->fixture_) c->fixture_ = nullptr;  // went with the body
      c->rigidbody_ = nullptr;
    }
}

bool PhysicsWorld::FixtureOverlaps(const b2Fixture& fixture, const b2Shape& shape, const b2Transform& xf) {
  return b2TestOverlap(fixture.GetShape(), 0, &shape, 0, fixture.GetBody()->GetTransform(), xf);
}

void PhysicsWorld::FindNewContacts() {
  // Box2D offers its contact manager only as const; the world itself is not.
  const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
  shapesMoved_ = false;
}

void PhysicsWorld::SyncChangedColliders() {
  // Only colliders whose nodes changed can have anything to sync; they go in the order of the
  // list of all colliders, so Box2D hears of the changes in the same order as if every
  // collider were visited.
  if (toSync_.empty()) return;
  syncing_.swap(toSync_);
  std::sort(syncing_.begin(), syncing_.end(), [](const Collider2D* a, const Collider2D* b) { return a->slot_ < b->slot_; });
  for (Collider2D* c : syncing_) {
    c->toSync_ = false;
    c->SyncWithNode();
  }
  syncing_.clear();
}

void PhysicsWorld::FixedStep(float dt) {
  // 1. What code changed since the last step.
  // The body phases change no list of the world (they call no code of the game's).
  stepClock_ += dt;
  for (Rigidbody2D* rb : bodies_) rb->BeforeStep(stepClock_, dt);
  SyncChangedColliders();
  // Pairs for shapes made or moved since the last step, so this step already updates them.
  // Box2D's step leaves none waiting, so with nothing of ours moved there are none to find.
  if (shapesMoved_) FindNewContacts();
  for (Rigidbody2D* rb : kinematic_) rb->RestWhileIdle();

  // 2. The step.
  world_->Step(dt, velocityIterations, positionIterations);

  // 3. Poses back to the nodes.
  for (Rigidbody2D* rb : bodies_) rb->AfterStep();

  // 4. Events: code in the callbacks may switch colliders off, which queues more events for
  // the next step, never into the list being delivered.
  ReleaseHeldPairs();
  delivering_.swap(pending_);
  for (size_t i = 0; i < delivering_.size(); ++i) Deliver(delivering_[i]);
  delivering_.clear();
}

void PhysicsWorld::EndOfFrame() {
  // The simulation trails game time by what the frame loop keeps for the next step.
  const double now = Time::timeAsDouble();
  stepClock_ = now - static_cast<double>(Engine::Get().interpolationAlpha()) * Time::fixedDeltaTime();
  for (Rigidbody2D* rb : kinematic_) rb->SampleNode(now);
}

}  // namespace zz
