#include "engine/physics/rigidbody2d.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

namespace zz {
namespace {

b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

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
  PhysicsWorld::Get().ForgetRigidbody(*this);
}

void Rigidbody2D::OnEnable() {
  if (simulated_) CreateBody();
}

void Rigidbody2D::OnDisable() { DestroyBody(); }

void Rigidbody2D::OnDestroy() { PhysicsWorld::Get().ReleaseColliders(*this); }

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
  previous_ = current_ = pose;
  nodeVersion_ = node()->transformVersion();
  hasTarget_ = sweeping_ = teleported_ = false;
  w.AdoptColliders(*this);
  ApplyMass();
}

void Rigidbody2D::DestroyBody() {
  if (!body_) return;
  PhysicsWorld& w = PhysicsWorld::Get();
  const b2Vec2 v = body_->GetLinearVelocity();
  velocity_ = {v.x, v.y};
  angularVelocity_ = body_->GetAngularVelocity() * kRad2Deg;
  // The colliders stay ours and wait for the body to come back.
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) PhysicsWorld::ColliderOf(f)->fixture_ = nullptr;
  b2Body* body = body_;
  body_ = nullptr;
  w.RemoveBody(*this);
  w.world().DestroyBody(body);
}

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
      const float inertiaAtCentre = md.I - md.mass * cc;
      md.I = inertiaAtCentre * (mass_ / md.mass) + mass_ * cc;
    } else {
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
  // Box2D drops the body's contacts on a type change; those that go on must not restart.
  PhysicsWorld::KeepContacts keep;
  body_->SetType(ToBox2D(type));
  ApplyMass();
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

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!Accept(Finite(force), "force not finite")) return;
  if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
  const b2Vec2 f(force.x, force.y);
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter(f, true);  // integrated over the next step
  else
    body_->ApplyLinearImpulseToCenter(f, true);
}

void Rigidbody2D::MovePosition(Vec2 position) {
  if (!Accept(Finite(position), "position not finite")) return;
  if (!hasTarget_) target_ = current_;
  target_.position = position;
  hasTarget_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!Accept(std::isfinite(degrees), "rotation not finite")) return;
  if (!hasTarget_) target_ = current_;
  target_.rotation = degrees;
  hasTarget_ = true;
}

Pose2D Rigidbody2D::InterpolatedPose(float alpha) const {
  const float t = mathf::Clamp01(alpha);
  return {previous_.position + (current_.position - previous_.position) * t,
          previous_.rotation + (current_.rotation - previous_.rotation) * t};
}

void Rigidbody2D::BeforeStep(float dt) {
  if (!body_) return;
  sweeping_ = teleported_ = false;
  const uint32_t version = node()->transformVersion();
  if (version != nodeVersion_) {
    nodeVersion_ = version;
    if (!hasTarget_) {  // an explicit MovePosition/MoveRotation wins over the node
      target_ = NodePose();
      hasTarget_ = true;
    }
  }
  if (!hasTarget_) return;
  hasTarget_ = false;

  const b2Vec2 at(target_.position.x, target_.position.y);
  const float angle = target_.rotation * kDeg2Rad;
  const b2Vec2 move = at - body_->GetPosition();
  const float turn = angle - body_->GetAngle();
  if (move.x == 0 && move.y == 0 && turn == 0) return;
  if (bodyType_ == RigidbodyType2D::Kinematic && dt > 0 && move.Length() <= kMaxSweep &&
      std::fabs(turn) <= 0.5f * b2_pi) {
    // Travel there during the step, so whatever is in the way gets pushed.
    sweeping_ = true;
    sweepRestoreVelocity_ = velocity();
    sweepRestoreAngular_ = body_->GetAngularVelocity();
    body_->SetLinearVelocity((1.0f / dt) * move);
    body_->SetAngularVelocity(turn / dt);
    return;
  }
  body_->SetTransform(at, angle);
  previous_ = current_ = target_;
  teleported_ = true;
}

void Rigidbody2D::AfterStep() {
  if (!body_) return;
  if (sweeping_) {
    body_->SetLinearVelocity(b2Vec2(sweepRestoreVelocity_.x, sweepRestoreVelocity_.y));
    body_->SetAngularVelocity(sweepRestoreAngular_);
  }
  const b2Vec2 p = body_->GetPosition();
  previous_ = current_;
  current_ = {{p.x, p.y}, body_->GetAngle() * kRad2Deg};
  const bool moved = current_.position != previous_.position || teleported_;
  const bool turned = current_.rotation != previous_.rotation || teleported_;
  sweeping_ = teleported_ = false;
  if (!moved && !turned) return;

  Node& n = *node();
  if (moved) n.SetPosition({current_.position.x, current_.position.y, n.position().z});
  if (turned) n.SetRotationZ(current_.rotation);
  // The node now agrees with the body; so do the nodes of the colliders that moved with it.
  nodeVersion_ = n.transformVersion();
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    Collider2D* c = PhysicsWorld::ColliderOf(f);
    c->nodeVersion_ = c->node()->transformVersion();
  }
}

}  // namespace zz
