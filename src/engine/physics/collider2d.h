// Collider2D: a shape on a node that takes part in the physics. It belongs to the nearest
// Rigidbody2D on its node or above it; with none, it is a static collider that follows its node
// whenever code moves it. Its collision layer is its node's layer.
//
// A solid collider meets only solid colliders, a trigger area (isTrigger) only trigger areas,
// and only when the layer matrix lets their layers meet (Physics2D::IgnoreLayerCollision) and
// at least one of the two belongs to a dynamic body. Each pair of colliders that begins or ends
// touching is reported once, after the physics step, to the enabled components of both nodes
// (and of their rigidbodies' nodes when those differ): OnCollisionEnter2D/Exit2D for solid
// pairs, OnTriggerEnter2D/Exit2D for trigger pairs. A pair one of whose colliders is destroyed
// before the delivery is not reported (there is nothing left to name).
//
// Sizes and offsets are in the node's local units: they are multiplied by the node's lossyScale
// (x, y), and the shape turns with the node's rotationZ. Switching a collider off (component
// disabled, node deactivated) ends its contacts; switched on again, it begins anew with whatever
// it overlaps. Changing a collider's size, offset or scale keeps the contacts it still has.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/physics/physics_material2d.h"
#include "engine/physics/rigidbody2d.h"

#include <cmath>
#include <cstdint>
#include <optional>

class b2Body;
class b2Fixture;

namespace zz {

class Node;
class PhysicsWorld;

// The one primitive a collider is made of, in its node's local frame before scaling.
struct ColliderShape2D {
  enum class Kind { Circle, Box, Capsule };
  Kind kind = Kind::Box;
  Vec2 center;           // local units
  Vec2 size{1, 1};       // full width and height, local units (circle: diameter in x)
  bool vertical = true;  // capsule axis along y (else along x)
};

class Collider2D : public Component, private NodeWatcher {
 public:
  Collider2D();
  ~Collider2D() override;

  // Trigger area (meets only trigger areas, no push) or solid collider.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // Centre of the shape relative to the node, local units.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 localUnits);

  // The collider's own material; without one it uses its rigidbody's, else the default.
  const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::optional<PhysicsMaterial2D> material);
  // The material in use now (own, rigidbody's or default).
  PhysicsMaterial2D material() const;
  float friction() const { return material().friction; }
  float bounciness() const { return material().bounciness; }

  // The rigidbody it moves with; null for a static collider.
  Rigidbody2D* attachedRigidbody() const;
  // The node's layer, 0 ... 31.
  int layer() const;
  // In the simulation now (enabled, active, and its rigidbody, if any, simulated).
  bool inSimulation() const { return fixture_ != nullptr; }

  // Whether a world point (units) lies inside the shape as it was placed at the last sync.
  bool OverlapPoint(Vec2 worldPoint) const;

  // A number that names this collider for its whole life (never 0).
  uint32_t id() const { return id_; }

  // The shape before scaling, in the node's frame.
  virtual ColliderShape2D LocalShape() const = 0;

 protected:
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;
  // Derived classes call this when their size changes.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  b2Fixture* fixture_ = nullptr;
  b2Body* ownBody_ = nullptr;         // the static body of a collider without a rigidbody
  Rigidbody2D* rigidbody_ = nullptr;  // the rigidbody it is attached to, when it has one
  int32_t slot_ = -1;                 // index in the world's list of colliders
  bool toSync_ = false;               // in the world's list of colliders to sync at the next step
  bool wanted_ = false;               // between OnEnable and OnDisable
  int layer_ = 0;                     // the layer the fixture was filtered with
  uint32_t nodeVersion_ = 0;
  // Node::hierarchyVersion and the world's rigidbody epoch when rigidbody_ was last looked up.
  uint32_t treeSeen_ = 0;
  uint32_t bodiesSeen_ = 0;

  // The shape as last handed to Box2D, in its body's frame (units, radians).
  struct Placed {
    int kind = -1;
    float cx = 0, cy = 0, angle = 0, hx = 0, hy = 0, radius = 0;
    bool SameAs(const Placed& o) const;
  };
  Placed placed_;
  Vec2 placedScale_;  // |lossyScale| the shape was placed with

  // The shape placed in the frame of `frame` (its rigidbody's node, or its own node).
  Placed Place(const Node& frame) const;
  // Its node moved, turned, scaled or changed layer: SyncWithNode at the next step, unless
  // nothing of the collider's depends on the change.
  void NodeChanged(NodeChange change) override;
  [[gnu::cold]] static void QueueForSync(Collider2D& c);
  void CreateFixture(b2Body& body, const Node& frame);
  void ApplyMaterial();
  // Before each step: follows layer changes and moves made by code.
  void SyncWithNode();
  // The node's world pose, with anything not finite read as 0 (read for every moving body at
  // every frame's end: inline).
  static Pose2D SafePose(const Node& node) {
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    // A root's world pose is its local one: no need for its world matrix.
    const Vec3 p = node.parent() ? node.position() : node.localPosition();
    return {{finite(p.x), finite(p.y)}, finite(node.rotationZ())};
  }

  uint32_t id_;
  bool isTrigger_ = false;
  Vec2 offset_;
  std::optional<PhysicsMaterial2D> material_;
};

}  // namespace zz
