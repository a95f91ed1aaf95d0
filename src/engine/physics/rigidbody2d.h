// Rigidbody2D: puts a node under the physics simulation. The colliders on its node and on the
// nodes below it (down to the next Rigidbody2D) move with it.
//
//   auto* rb = ball->AddComponent<Rigidbody2D>();
//   rb->SetMass(1);
//   rb->SetVelocity({0, 0});
//   rb->AddForce({50, 600}, ForceMode2D::Force);  // next step: velocity += F x fixedDeltaTime / mass
//
// Dynamic bodies fall, collide and write their pose back to the node after every step.
// Kinematic bodies move by their own velocity, or follow their node when code moves it: the
// body then runs along the path the node took, one frame behind it, with the node's velocity,
// so what it meets is pushed as by a body moving that fast (its own velocity is replaced by
// the node's meanwhile, and is zero once the node rests). A jump of more than
// kTeleportDistance units is a plain teleport, which pushes nothing. Code that moves the node
// of a dynamic or static body teleports it at the next step, keeping its velocity.
//
// The body is in the simulation while the component is enabled, its node active and
// `simulated` is true; otherwise it and its colliders are out of it (velocities are kept).
// Bodies never sleep, so whatever code moves or reshapes is noticed at the next step.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_material2d.h"

#include <cstdint>
#include <optional>

class b2Body;

namespace zz {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class ForceMode2D {
  // Acts during the next physics step: the velocity changes by force x fixedDeltaTime / mass.
  Force,
  // Acts at once: the velocity changes by impulse / mass.
  Impulse,
};

// A body's place at one physics step: world position in units, rotation about z in degrees.
struct Pose2D {
  Vec2 position;
  float rotation = 0;
};

class Collider2D;
class PhysicsWorld;

class Rigidbody2D final : public Component {
 public:
  // A node move of a kinematic body longer than this between two steps (world units) is a
  // teleport, which pushes nothing.
  static constexpr float kTeleportDistance = 1.0f;

  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  // Kinematic or dynamic; switching keeps the velocity and does not restart lasting contacts.
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic);

  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);
  // In the simulation now: simulated, enabled and on an active node.
  bool inSimulation() const { return body_ != nullptr; }

  // Linear velocity, world units per second.
  Vec2 velocity() const;
  void SetVelocity(Vec2 unitsPerSecond);
  // Angular velocity about z, degrees per second (positive: counter-clockwise).
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // Mass in kilograms (default 1), whatever the size of the colliders; must be > 0.
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  // Multiplier of Physics2D::gravity() for this body (default 1).
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  // Linear and angular damping, per second (defaults 0 and 0.05).
  float drag() const { return drag_; }
  void SetDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);

  // Material of the colliders of this body that have none of their own.
  const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::optional<PhysicsMaterial2D> material);

  // Force in newtons (kg x units / s^2), or impulse in kg x units / s; see ForceMode2D.
  // Only dynamic bodies in the simulation respond.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

  // The body's pose after the last step (the node's pose when it is out of the simulation).
  Vec2 position() const { return current_.position; }
  float rotation() const { return current_.rotation; }
  // The poses after the last two steps, for drawing between them; they are equal right after
  // the body is created or teleported.
  const Pose2D& previousPose() const { return previous_; }
  const Pose2D& currentPose() const { return current_; }
  // previous + (current - previous) x alpha, alpha 0 ... 1 (Engine::interpolationAlpha()).
  Pose2D InterpolatedPose(float alpha) const;

 protected:
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  void CreateBody();
  void DestroyBody();
  void ApplyMass();
  void ApplyMaterialToColliders();
  // Physics phases, called by the world: before and after each step (stepEnd: the game time
  // in seconds that the step reaches), and at the end of every frame.
  void BeforeStep(double stepEnd, float dt);
  // Right before Box2D steps: a kinematic body that has stood still, untouched, since the
  // step before is put to sleep, so Box2D skips it (its solve and its shape sync would change
  // nothing); anything else wakes it.
  void RestWhileIdle();
  void AfterStep();
  void SampleNode(double now);
  void ResetSamples();
  Pose2D NodePose() const;

  b2Body* body_ = nullptr;
  int32_t slot_ = -1;           // index in the world's list of simulated bodies
  int32_t kinematicSlot_ = -1;  // and in its list of kinematic ones

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  float mass_ = 1;
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  std::optional<PhysicsMaterial2D> material_;
  // Kept while the body is out of the simulation.
  Vec2 velocity_;
  float angularVelocity_ = 0;

  // A kinematic body following its node: the node's poses at the ends of the last two frames
  // and their game times in seconds.
  bool following_ = false;
  Pose2D samplePrevious_;
  Pose2D sampleCurrent_;
  double samplePreviousTime_ = 0;
  double sampleCurrentTime_ = 0;
  bool teleported_ = false;
  // Steps in a row the kinematic body has stood idle (2 at most), and where Box2D had it at the
  // last look (units, radians).
  int idleSteps_ = 0;
  Vec2 restPosition_;
  float restAngle_ = 0;

  uint32_t nodeVersion_ = 0;  // node's transformVersion when body and node last agreed
  Pose2D previous_;
  Pose2D current_;
};

}  // namespace zz
