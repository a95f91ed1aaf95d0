// The contact side of PhysicsWorld: which fixtures may meet, the counting of touching contacts
// per pair of colliders, and the delivery of the events to the components.
#include "engine/core/node.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

#include <algorithm>

namespace zz {
namespace {

Vec2 VelocityOf(const b2Fixture* f) {
  const b2Vec2 v = f->GetBody()->GetLinearVelocity();
  return {v.x, v.y};
}

}  // namespace

// One row of masks_ is enough because SetLayerMeets writes both directions: for layers 8 and 11,
// bit 11 of masks_[8] equals bit 8 of masks_[11]. The test reads layer_, stored when the fixture
// was filtered, not the node's present layer.
bool PhysicsWorld::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
  const Collider2D* a = ColliderOf(fixtureA);
  const Collider2D* b = ColliderOf(fixtureB);
  if (!a || !b) return false;
  // Our rule: trigger areas meet only trigger areas, solid colliders only solid ones.
  if (fixtureA->IsSensor() != fixtureB->IsSensor()) return false;
  return (masks_[static_cast<size_t>(a->layer_)] >> b->layer_) & 1u;
}

// Only a rise of the count from 0 to 1 can queue an enter: when two pieces touch and part, it runs
// 1, 2, 1, 0 and gives one enter and one exit. This runs inside the Box2D step, so it records the
// event and calls no component.
void PhysicsWorld::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  ContactPairTable::Entry& pair = pairs_.FindOrAdd(ContactPairTable::Key(a->id(), b->id()));
  // A held pair has had no exit queued, so touching again must not queue a second enter. Clearing
  // held makes ReleaseHeldPairs pass over its list entry.
  const bool resumed = pair.touching == 0 && pair.held;
  pair.held = false;
  if (pair.touching++ > 0 || resumed) return;
  pair.trigger = fa->IsSensor();

  Event& e = pending_.emplace_back();
  e.type = pair.trigger ? Event::Type::TriggerEnter : Event::Type::CollisionEnter;
  e.a = a;
  e.b = b;
  // Velocities are copied now because the solver can change them before Deliver runs.
  e.velocityA = VelocityOf(fa);
  e.velocityB = VelocityOf(fb);
  if (!pair.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = std::min(contact->GetManifold()->pointCount, 2);
    for (int i = 0; i < e.pointCount; ++i) {
      e.points[i] = {wm.points[i].x, wm.points[i].y};
      e.separations[i] = wm.separations[i];
    }
    e.normal = {wm.normal.x, wm.normal.y};
  }
}

void PhysicsWorld::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  const uint64_t key = ContactPairTable::Key(a->id(), b->id());
  ContactPairTable::Entry* pair = pairs_.Find(key);
  if (!pair || pair->touching <= 0) return;
  if (--pair->touching > 0) return;
  // The entry stays in the table with a count of 0 and no exit is queued; ReleaseHeldPairs settles
  // it after the step.
  if (keeping_ > 0) {
    if (!pair->held) held_.push_back({key, a, b, pair->trigger});
    pair->held = true;
    return;
  }
  // Erase may move another entry into this slot, so the flag is read first.
  const bool trigger = pair->trigger;
  pairs_.Erase(key);
  QueueExit(a, b, trigger);
}

void PhysicsWorld::QueueExit(Collider2D* a, Collider2D* b, bool trigger) {
  Event& e = pending_.emplace_back();
  e.type = trigger ? Event::Type::TriggerExit : Event::Type::CollisionExit;
  e.a = a;
  e.b = b;
  // Detach clears fixture_ before it destroys the fixture, so an exit caused that way finds null
  // here and this side's velocity keeps its default.
  if (a && a->fixture_) e.velocityA = VelocityOf(a->fixture_);
  if (b && b->fixture_) e.velocityB = VelocityOf(b->fixture_);
}

void PhysicsWorld::ReleaseHeldPairs() {
  for (size_t i = 0; i < held_.size(); ++i) {
    Held& h = held_[i];
    ContactPairTable::Entry* pair = pairs_.Find(h.key);
    // A pair held, resumed and held again is listed twice; the first entry erases it and the
    // second finds nothing, so one exit is queued.
    if (!pair || !pair->held || pair->touching > 0) continue;  // touching again: it goes on
    pairs_.Erase(h.key);
    QueueExit(h.a.get(), h.b.get(), h.trigger);
  }
  held_.clear();
}

void PhysicsWorld::Deliver(const Event& e) {
  Collider2D* a = e.a.get();
  Collider2D* b = e.b.get();
  if (!a || !b) return;  // one side was destroyed: nothing to tell about it
  // The collider's node hears it, and its rigidbody's node when that is another one.
  for (int side = 0; side < 2; ++side) {
    Collider2D* self = side == 0 ? a : b;
    Node* node = self->node();
    Rigidbody2D* rb = self->attachedRigidbody();
    DeliverToNode(node, e, side == 0);
    if (rb && rb->node() != node) DeliverToNode(rb->node(), e, side == 0);
  }
}

void PhysicsWorld::DeliverToNode(Node* node, const Event& e, bool sideA) {
  if (!node || !node->alive() || !node->activeInHierarchy()) return;
  // The handles are read again for each node, since a callback on the node before may have
  // destroyed either collider.
  Collider2D* self = sideA ? e.a.get() : e.b.get();
  Collider2D* other = sideA ? e.b.get() : e.a.get();
  if (!self || !other) return;

  const bool trigger = e.type == Event::Type::TriggerEnter || e.type == Event::Type::TriggerExit;
  const bool enter = e.type == Event::Type::TriggerEnter || e.type == Event::Type::CollisionEnter;
  Collision2D collision;
  if (!trigger) {
    collision.collider = other;
    collision.rigidbody = other->attachedRigidbody();
    collision.node = other->node();
    collision.otherCollider = self;
    collision.otherRigidbody = self->attachedRigidbody();
    // With A moving at (3, 0) and B at (1, 0), A's side hears (-2, 0) and B's side (2, 0).
    collision.relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    collision.contactCount = e.pointCount;
    // Box2D's normal points from fixture A to fixture B, so only A's side has to flip it.
    const Vec2 normal = sideA ? -e.normal : e.normal;  // from the other towards us
    for (int i = 0; i < e.pointCount; ++i)
      collision.contacts[static_cast<size_t>(i)] = {e.points[static_cast<size_t>(i)], normal,
                                                    e.separations[static_cast<size_t>(i)]};
  }
  // Callbacks may add components: re-read the count; the colliders may die on the way.
  for (size_t i = 0; i < node->componentCount(); ++i) {
    Component* c = node->component(i);
    if (!c->isActiveAndEnabled()) continue;
    if (!other->alive() || !self->alive()) return;
    if (trigger) {
      if (enter)
        c->OnTriggerEnter2D(*other);
      else
        c->OnTriggerExit2D(*other);
    } else {
      if (enter)
        c->OnCollisionEnter2D(collision);
      else
        c->OnCollisionExit2D(collision);
    }
  }
}

}  // namespace zz
