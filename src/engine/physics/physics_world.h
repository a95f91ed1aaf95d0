// PhysicsWorld: the engine's side of Box2D, behind Rigidbody2D, the colliders and Physics2D.
// It owns the b2World, keeps the lists of bodies and colliders in the simulation, and is the
// frame system whose FixedStep(dt)
//   1. takes in what code changed since the last step (moved nodes, new layers and shapes),
//   2. steps Box2D by dt,
//   3. writes the bodies' poses back to their nodes,
//   4. delivers the contact events of the step (and those of colliders switched off since);
// and whose EndOfFrame notes where code left the nodes of kinematic bodies, which follow them
// during the next frame's steps. It installs itself on first use and starts afresh on
// Engine::Reset. Not for gameplay code.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/contact_pair_table.h"

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zz {

class Collider2D;
class Node;
class Rigidbody2D;

class PhysicsWorld final : public FrameSystem, public b2ContactListener, public b2ContactFilter {
 public:
  static constexpr int kSystemOrder = 100;
  static constexpr Vec2 kDefaultGravity{0, -9.81f};

  // Asked for many times a step (every queued collider, every body's phase): after the first
  // call it is one load and test.
  static PhysicsWorld& Get() { return instance_ ? *instance_ : Install(); }

  b2World& world() { return *world_; }

  // --- settings (Physics2D) ---
  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);
  uint32_t layerMask(int layer) const { return masks_[static_cast<size_t>(layer & 31)]; }
  // Sets both directions of the matrix for every bit that changes.
  void SetLayerMeets(int layer1, int layer2, bool meet);
  int velocityIterations = 8;
  int positionIterations = 3;

  // --- membership ---
  void AddBody(Rigidbody2D& rb);
  void RemoveBody(Rigidbody2D& rb);
  // Puts a body in the simulation on the list of kinematic ones or takes it off, as its type
  // now says (called on every change of type).
  void ListKinematic(Rigidbody2D& rb);
  void AddCollider(Collider2D& c);
  void RemoveCollider(Collider2D& c);
  // The collider's node changed since the last step: bring the collider up to date then.
  void QueueSync(Collider2D& c);

  // --- colliders on bodies ---
  // The nearest Rigidbody2D on the node or above it, other than `exclude`.
  static Rigidbody2D* FindRigidbody(const Node* node, const Rigidbody2D* exclude = nullptr);
  // Bumped whenever a Rigidbody2D is enabled, disabled or destroyed. FindRigidbody's answer for
  // a node changes only with this or with Node::hierarchyVersion, so a collider looks it up
  // again only when one of the two has moved.
  void RigidbodiesChanged() { ++rigidbodyEpoch_; }
  uint32_t rigidbodyEpoch() const { return rigidbodyEpoch_; }
  // Gives the collider its fixture where it belongs: its rigidbody's body, a static body of its
  // own, or none while its rigidbody is out of the simulation.
  void Attach(Collider2D& c, const Rigidbody2D* exclude = nullptr);
  // Takes the collider out: its contacts end.
  void Detach(Collider2D& c);
  // A new fixture for a changed shape; contacts that the new shape still has go on.
  void Rebuild(Collider2D& c);
  // Colliders below `rb` move onto its (new) body.
  void AdoptColliders(Rigidbody2D& rb);
  // `rb` goes away: its colliders find another rigidbody or become static.
  void ReleaseColliders(Rigidbody2D& rb);
  // `rb` is being freed: nothing may point at it any more.
  void ForgetRigidbody(const Rigidbody2D& rb);

  // While one is alive, pairs whose last contact ends are held for one step instead of being
  // reported, so a shape or type change does not restart contacts that go on.
  class KeepContacts {
   public:
    KeepContacts() { ++Get().keeping_; }
    ~KeepContacts() { --Get().keeping_; }
    KeepContacts(const KeepContacts&) = delete;
    KeepContacts& operator=(const KeepContacts&) = delete;
  };

  // Pairs for the shapes made or moved since the last step. Box2D keeps those shapes in a
  // buffer that every shape's removal searches, emptied only here; code that builds and
  // removes many shapes without stepping (the layout tool) calls this between batches so its
  // cost stays linear.
  void FindNewContacts();
  // Code of ours gave Box2D a shape to pair anew (made, moved, refiltered, or its body's type
  // changed) since Box2D last looked for pairs: the next step looks before it starts.
  void ShapesMoved() { shapesMoved_ = true; }

  // Whether the fixture's shape contains the world point / overlaps the shape at `xf`.
  static bool FixtureOverlaps(const b2Fixture& fixture, const b2Shape& shape, const b2Transform& xf);

  // --- FrameSystem ---
  void FixedStep(float dt) override;
  void EndOfFrame() override;
  void OnReset() override;

  // --- Box2D callbacks ---
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  static Collider2D* ColliderOf(const b2Fixture* fixture) {
    // Box2D offers the user data only through a non-const accessor.
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
  }

  // Events waiting for delivery (tests and benchmarks).
  size_t pendingEventCount() const { return pending_.size(); }

 private:
  struct Event {
    enum class Type : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    Type type = Type::CollisionEnter;
    Ref<Collider2D> a, b;
    Vec2 velocityA, velocityB;  // units per second
    int pointCount = 0;
    std::array<Vec2, 2> points{};
    std::array<float, 2> separations{};
    Vec2 normal;  // from a towards b
  };
  struct Held {
    uint64_t key;
    Ref<Collider2D> a, b;
    bool trigger;
  };

  PhysicsWorld();
  static PhysicsWorld& Install();
  void MakeWorld();
  void RefilterAll();
  void SyncChangedColliders();
  void QueueExit(Collider2D* a, Collider2D* b, bool trigger);
  void ReleaseHeldPairs();
  void Deliver(const Event& e);
  static void DeliverToNode(Node* node, const Event& e, bool sideA);

  static inline PhysicsWorld* instance_ = nullptr;
  std::unique_ptr<b2World> world_;
  std::array<uint32_t, 32> masks_{};
  std::vector<Rigidbody2D*> bodies_;
  // Those of them that are kinematic: only they sample their nodes and may rest.
  std::vector<Rigidbody2D*> kinematic_;
  std::vector<Collider2D*> colliders_;
  // Colliders whose nodes changed since the last step, synced in the order of colliders_.
  std::vector<Collider2D*> toSync_;
  std::vector<Collider2D*> syncing_;
  std::vector<Collider2D*> scratch_;
  ContactPairTable pairs_;
  std::vector<Event> pending_;
  std::vector<Event> delivering_;
  std::vector<Held> held_;
  int keeping_ = 0;
  bool shapesMoved_ = false;
  uint32_t rigidbodyEpoch_ = 0;
  // Game time in seconds that the simulation has reached.
  double stepClock_ = 0;
};

}  // namespace zz
