/*
 * Ties a scene node to a Box2D body that exists only while the component is in the simulation.
 * Settings live in members, so they can change without a body, and CreateBody hands them over;
 * DestroyBody saves the velocities for the next one. Around each step BeforeStep carries node
 * moves into the body, RestWhileIdle may put a kinematic one to sleep, and AfterStep reads the
 * result and writes it to the node. SampleNode records the path that a kinematic body follows. All
 * phases share nodeVersion_, which tells a move made by other code from the write-back done here.
 */
#include "engine/physics/rigidbody2d.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zz {
namespace {

// The return after the switch serves only a value outside the enum, which becomes dynamic.
b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Passes `ok` through, so a setter can log and leave in one line, before it has changed anything.
bool Accept(bool ok, const char* what) {
  if (!ok) Log::Warning(std::string("Rigidbody2D: ") + what + " refused");
  return ok;
}

}  // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
  // Normally OnDisable and OnDestroy have done this; a body torn down without them must still
  // leave nothing behind that points at it.
  if (body_) DestroyBody();
  PhysicsWorld& w = PhysicsWorld::Get();
  w.RigidbodiesChanged();
  w.ForgetRigidbody(*this);
}

void Rigidbody2D::OnEnable() {
  PhysicsWorld::Get().RigidbodiesChanged();
  if (simulated_) CreateBody();
}

void Rigidbody2D::OnDisable() {
  PhysicsWorld::Get().RigidbodiesChanged();
  DestroyBody();
}

// Colliders are released here and not in OnDisable: a body that is merely disabled keeps them
// until it returns.
void Rigidbody2D::OnDestroy() {
  PhysicsWorld& w = PhysicsWorld::Get();
  w.RigidbodiesChanged();
  w.ReleaseColliders(*this);
}

Pose2D Rigidbody2D::NodePose() const { return Collider2D::SafePose(*node()); }

void Rigidbody2D::CreateBody() {
  if (body_) return;
  PhysicsWorld& w = PhysicsWorld::Get();
  const Pose2D pose = NodePose();
  b2BodyDef def;
  def.type = ToBox2D(bodyType_);
  def.position.Set(pose.position.x, pose.position.y);
  def.angle = pose.rotation * kDeg2Rad;
  if (bodyType_ != RigidbodyType2D::Static) {
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
  }
  def.linearDamping = drag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = w.world().CreateBody(&def);
  w.AddBody(*this);
  // Equal poses keep InterpolatedPose from sweeping in from wherever an earlier body stood. This
  // has to precede ResetSamples, which copies current_.
  previous_ = current_ = pose;
  nodeVersion_ = node()->transformVersion();
  teleported_ = false;
  idleSteps_ = 0;
  ResetSamples();
  // Fixtures first, mass second: ApplyMass works out centre and inertia from the fixtures found on
  // the body.
  w.AdoptColliders(*this);
  ApplyMass();
}

void Rigidbody2D::DestroyBody() {
  if (!body_) return;
  PhysicsWorld& w = PhysicsWorld::Get();
  // The body holds the live velocities, so they are read back before it is freed; CreateBody
  // starts the next body with them.
  const b2Vec2 v = body_->GetLinearVelocity();
  velocity_ = {v.x, v.y};
  angularVelocity_ = body_->GetAngularVelocity() * kRad2Deg;
  // The colliders stay ours and wait for the body to come back.
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) PhysicsWorld::ColliderOf(f)->fixture_ = nullptr;
  // With body_ cleared first, the component already counts as out of the simulation when Box2D
  // reports the ended contacts from inside DestroyBody.
  b2Body* body = body_;
  body_ = nullptr;
  w.RemoveBody(*this);
  w.world().DestroyBody(body);
}

// Does nothing unless the body is dynamic; mass_ is kept and takes effect when SetBodyType makes
// it dynamic.
void Rigidbody2D::ApplyMass() {
  if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
  // Box2D derives centre and inertia from the solid shapes (density 1); keep those and set our
  // own mass, scaling the inertia to it.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  const float cc = b2Dot(md.center, md.center);
  if (md.mass > 0 && body_->GetFixtureList()) {
    bool solid = false;
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) solid |= f->GetDensity() > 0;
    if (solid) {
      // Box2D gives inertia about the body's origin, so the part due to the centre's offset is
      // taken off, the rest scaled, and the offset put back for the new mass. A 1 x 1 box centred
      // at (2, 0) has mass 1 and I = 1/6 + 4; with mass_ 3 that becomes 1/6 x 3 + 3 x 4 = 12.5.
      const float inertiaAtCentre = md.I - md.mass * cc;
      md.I = inertiaAtCentre * (mass_ / md.mass) + mass_ * cc;
    } else {
      // With only zero-density fixtures there is no shape to derive from: the mass sits at the
      // origin, and zero inertia means that torques do not turn the body.
      md.center.SetZero();
      md.I = 0;
    }
  }
  md.mass = mass_;
  body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == bodyType_) return;
  bodyType_ = type;
  if (type == RigidbodyType2D::Static) {
    velocity_ = {};
    angularVelocity_ = 0;
  }
  if (!body_) return;
  // Reads the type just stored, so bodyType_ must be set before this call.
  PhysicsWorld::Get().ListKinematic(*this);
  // Box2D drops the body's contacts on a type change; those that go on must not restart.
  PhysicsWorld::KeepContacts keep;
  body_->SetType(ToBox2D(type));
  PhysicsWorld::Get().ShapesMoved();
  idleSteps_ = 0;
  // SetType has recomputed the mass from the shapes' densities, so mass_ must be set again.
  ApplyMass();
  ResetSamples();
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
  SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  if (simulated == simulated_) return;
  simulated_ = simulated;
  if (!simulated)
    DestroyBody();
  else if (isActiveAndEnabled())
    CreateBody();
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

// Ignored without a warning on a static body. While a body exists the getter reads Box2D's value,
// and velocity_ matters again only after DestroyBody refreshes it.
void Rigidbody2D::SetVelocity(Vec2 unitsPerSecond) {
  if (!Accept(Finite(unitsPerSecond), "velocity not finite")) return;
  if (bodyType_ == RigidbodyType2D::Static) return;
  velocity_ = unitsPerSecond;
  if (body_) body_->SetLinearVelocity(b2Vec2(unitsPerSecond.x, unitsPerSecond.y));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!Accept(std::isfinite(degreesPerSecond), "angular velocity not finite")) return;
  if (bodyType_ == RigidbodyType2D::Static) return;
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetMass(float kilograms) {
  if (!Accept(std::isfinite(kilograms) && kilograms > 0, "mass must be finite and > 0")) return;
  mass_ = kilograms;
  ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!Accept(std::isfinite(scale), "gravity scale not finite")) return;
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float perSecond) {
  if (!Accept(std::isfinite(perSecond) && perSecond >= 0, "drag must be finite and >= 0")) return;
  drag_ = perSecond;
  if (body_) body_->SetLinearDamping(perSecond);
}

void Rigidbody2D::SetAngularDrag(float perSecond) {
  if (!Accept(std::isfinite(perSecond) && perSecond >= 0, "angular drag must be finite and >= 0")) return;
  angularDrag_ = perSecond;
  if (body_) body_->SetAngularDamping(perSecond);
}

void Rigidbody2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> material) {
  material_ = material;
  ApplyMaterialToColliders();
}

void Rigidbody2D::ApplyMaterialToColliders() {
  if (!body_) return;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) PhysicsWorld::ColliderOf(f)->ApplyMaterial();
}

// Acts through the centre of mass, so it adds no spin. Out of the simulation the force is dropped,
// not saved for later.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!Accept(Finite(force), "force not finite")) return;
  if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
  const b2Vec2 f(force.x, force.y);
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter(f, true);  // integrated over the next step
  else
    body_->ApplyLinearImpulseToCenter(f, true);
}

// Rotation is blended without wrapping, which suits Box2D's angle, as that runs on past 360: from
// 350 to 370 at alpha 0.5 gives 360.
Pose2D Rigidbody2D::InterpolatedPose(float alpha) const {
  const float t = mathf::Clamp01(alpha);
  return {previous_.position + (current_.position - previous_.position) * t,
          previous_.rotation + (current_.rotation - previous_.rotation) * t};
}

void Rigidbody2D::ResetSamples() {
  following_ = false;
  samplePrevious_ = sampleCurrent_ = current_;
  samplePreviousTime_ = sampleCurrentTime_ = Time::timeAsDouble();
}

void Rigidbody2D::SampleNode(double now) {
  if (!body_ || bodyType_ != RigidbodyType2D::Kinematic) return;
  const uint32_t version = node()->transformVersion();
  if (version != nodeVersion_) {
    nodeVersion_ = version;
    following_ = true;
  }
  samplePrevious_ = sampleCurrent_;
  samplePreviousTime_ = sampleCurrentTime_;
  // Until the node is moved, the samples track the body itself, so the path starts from the body's
  // pose when following begins.
  sampleCurrent_ = following_ ? NodePose() : current_;
  sampleCurrentTime_ = now;
}

void Rigidbody2D::BeforeStep(double stepEnd, float dt) {
  if (!body_) return;
  teleported_ = false;
  if (bodyType_ == RigidbodyType2D::Kinematic) {
    if (!following_ || dt <= 0) return;
    // Where the node was one frame before the end of this step, between the last two samples.
    const double span = sampleCurrentTime_ - samplePreviousTime_;
    // With samples at 1.00 and 1.02 s and a step ending at 1.03 s, u is 0.5: the target is where
    // the node was at 1.01 s. Clamping keeps the target between the samples when steps and frames
    // do not line up.
    const float u = span > 0 ? static_cast<float>(std::clamp((stepEnd - sampleCurrentTime_) / span, 0.0, 1.0)) : 1.0f;
    const Pose2D target{samplePrevious_.position + (sampleCurrent_.position - samplePrevious_.position) * u,
                        samplePrevious_.rotation + (sampleCurrent_.rotation - samplePrevious_.rotation) * u};
    const b2Vec2 at(target.position.x, target.position.y);
    const b2Vec2 move = at - body_->GetPosition();
    const float turn = target.rotation * kDeg2Rad - body_->GetAngle();
    const float jump = (sampleCurrent_.position - samplePrevious_.position).Length();
    const float jumpTurn = std::fabs(sampleCurrent_.rotation - samplePrevious_.rotation);
    // Both the node's move over the frame and the body's move in this step are checked. A jump of
    // 1.5 units split over three steps needs only 0.5 in each, yet still teleports. A turn above a
    // quarter would also exceed what Box2D lets a body rotate in one step.
    if (span <= 0 || jump > kTeleportDistance || jumpTurn > 90.0f || move.Length() > kTeleportDistance ||
        std::fabs(turn) > 0.5f * b2_pi) {
      // No time to travel there, or too far: a teleport straight to the node.
      samplePrevious_ = sampleCurrent_;
      // The samples are equal now, so AfterStep ends the following in this same step, and zero
      // velocity means that the jump pushes nothing.
      body_->SetTransform(b2Vec2(sampleCurrent_.position.x, sampleCurrent_.position.y),
                          sampleCurrent_.rotation * kDeg2Rad);
      PhysicsWorld::Get().ShapesMoved();
      body_->SetLinearVelocity(b2Vec2_zero);
      body_->SetAngularVelocity(0);
      previous_ = current_ = sampleCurrent_;
      return;
    }
    // The velocity that covers the distance in exactly this step: 0.1 units with dt 0.02 gives 5
    // units per second.
    body_->SetLinearVelocity((1.0f / dt) * move);
    body_->SetAngularVelocity(turn / dt);
    return;
  }
  // Dynamic and static bodies: AfterStep records the version after its own write, so a difference
  // here means that other code moved the node.
  const uint32_t version = node()->transformVersion();
  if (version == nodeVersion_) return;
  nodeVersion_ = version;
  const Pose2D pose = NodePose();
  body_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.rotation * kDeg2Rad);
  PhysicsWorld::Get().ShapesMoved();
  previous_ = current_ = pose;
  // Makes AfterStep write the pose back even if the step leaves it unchanged.
  teleported_ = true;
}

void Rigidbody2D::RestWhileIdle() {
  if (!body_ || bodyType_ != RigidbodyType2D::Kinematic) return;
  const b2Vec2 p = body_->GetPosition();
  const b2Vec2 v = body_->GetLinearVelocity();
  const Vec2 position{p.x, p.y};
  const float angle = body_->GetAngle();
  // Any contact, even one not touching yet, keeps it in Box2D's islands as it would be.
  const bool idle = !following_ && v.x == 0 && v.y == 0 && body_->GetAngularVelocity() == 0 &&
                    !body_->GetContactList() && position == restPosition_ && angle == restAngle_;
  // Recorded on busy looks too, so a body that has just stopped has a place to be compared with at
  // the next look. It then counts one awake idle step and sleeps from the second.
  restPosition_ = position;
  restAngle_ = angle;
  if (!idle) {
    idleSteps_ = 0;
    body_->SetAwake(true);
    return;
  }
  // The first idle step still runs awake: Box2D fits the shapes' boxes to the body at rest.
  if (idleSteps_ < 2) ++idleSteps_;
  if (idleSteps_ == 2) body_->SetAwake(false);
}

void Rigidbody2D::AfterStep() {
  if (!body_) return;
  previous_ = current_;
  const b2Vec2 p = body_->GetPosition();
  current_ = {{p.x, p.y}, body_->GetAngle() * kRad2Deg};
  if (following_) {
    // The node is code's to move: nothing is written back. Once the node rests and the body
    // has caught up, the body rests too.
    if (samplePrevious_.position == sampleCurrent_.position && samplePrevious_.rotation == sampleCurrent_.rotation) {
      following_ = false;
      current_ = sampleCurrent_;
      body_->SetTransform(b2Vec2(current_.position.x, current_.position.y), current_.rotation * kDeg2Rad);
      PhysicsWorld::Get().ShapesMoved();
      body_->SetLinearVelocity(b2Vec2_zero);
      body_->SetAngularVelocity(0);
    }
    return;
  }
  // Reached by dynamic and static bodies, and by kinematic ones that move by their own velocity.
  const bool moved = current_.position != previous_.position || teleported_;
  const bool turned = current_.rotation != previous_.rotation || teleported_;
  teleported_ = false;
  if (!moved && !turned) return;

  Node& n = *node();
  if (moved) {
    // Box2D knows no z, so the node's own depth is carried over. A node without a parent uses its
    // local position, which is then also its world position.
    const Vec3 at{current_.position.x, current_.position.y, (n.parent() ? n.position() : n.localPosition()).z};
    if (turned)
      n.SetPositionAndRotationZ(at, current_.rotation);
    else if (n.parent())
      n.SetPosition(at);
    else
      n.SetLocalPosition(at);
  } else {
    n.SetRotationZ(current_.rotation);
  }
  // The node now agrees with the body; so do the nodes below it of the colliders that moved
  // with it (those on the node itself heed only its scale and layer).
  nodeVersion_ = n.transformVersion();
  if (n.childCount() == 0) return;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    Collider2D* c = PhysicsWorld::ColliderOf(f);
    c->nodeVersion_ = c->node()->transformVersion();
  }
}

}  // namespace zz
