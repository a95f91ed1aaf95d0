#include "engine/physics/collider2d.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace zz {
namespace {

// Smallest half extent or radius handed to Box2D (world units): a zero-sized shape has no area.
constexpr float kMinExtent = 0.001f;
// Half thickness of the thin box at the heart of a capsule; the rounding does the rest.
constexpr float kCapsuleCore = 0.0025f;

uint32_t NextId() {
  static uint32_t next = 0;
  if (++next == 0) ++next;  // 0 never names a collider
  return next;
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

bool Close(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); }

}  // namespace

Collider2D::Collider2D() : id_(NextId()) {}

Collider2D::~Collider2D() {
  if (wanted_) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Detach(*this);
    w.RemoveCollider(*this);
    node()->RemoveWatcher(*this);
  }
}

bool Collider2D::Placed::SameAs(const Placed& o) const {
  return kind == o.kind && Close(cx, o.cx) && Close(cy, o.cy) && Close(angle, o.angle) && Close(hx, o.hx) &&
         Close(hy, o.hy) && Close(radius, o.radius);
}

void Collider2D::OnEnable() {
  wanted_ = true;
  PhysicsWorld& w = PhysicsWorld::Get();
  node()->AddWatcher(*this);
  w.AddCollider(*this);
  w.Attach(*this);
}

void Collider2D::OnDisable() {
  PhysicsWorld& w = PhysicsWorld::Get();
  w.Detach(*this);
  w.RemoveCollider(*this);
  node()->RemoveWatcher(*this);
  wanted_ = false;
}

void Collider2D::NodeChanged(NodeChange change) {
  // On its body's own node the shape stays put in the body's frame, and the body follows a
  // move or turn of the node by itself: only a new scale or layer is the collider's to sync.
  // Most calls end here, at a write-back of every step: the queuing is kept out of the way.
  if (toSync_ || (change == NodeChange::Moved && fixture_ && rigidbody_ && rigidbody_->node() == node())) return;
  QueueForSync(*this);
}

void Collider2D::QueueForSync(Collider2D& c) { PhysicsWorld::Get().QueueSync(c); }

void Collider2D::OnDestroy() {}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (!wanted_) return;
  // Another kind of collider altogether: its contacts end and it meets the other kind anew.
  PhysicsWorld& w = PhysicsWorld::Get();
  w.Detach(*this);
  w.Attach(*this);
}

void Collider2D::SetOffset(Vec2 localUnits) {
  if (!std::isfinite(localUnits.x) || !std::isfinite(localUnits.y)) {
    Log::Warning("Collider2D: offset not finite, ignored");
    return;
  }
  offset_ = localUnits;
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  if (!fixture_) return;
  const Node& frame = ownBody_ ? *node() : *rigidbody_->node();
  if (!Place(frame).SameAs(placed_)) PhysicsWorld::Get().Rebuild(*this);
}

void Collider2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> material) {
  material_ = material;
  ApplyMaterial();
}

PhysicsMaterial2D Collider2D::material() const {
  if (material_) return *material_;
  if (const Rigidbody2D* rb = attachedRigidbody(); rb && rb->sharedMaterial()) return *rb->sharedMaterial();
  return {};
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (rigidbody_) return rigidbody_;
  return wanted_ ? nullptr : PhysicsWorld::FindRigidbody(node());
}

int Collider2D::layer() const { return node() ? node()->layer() : 0; }

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (!fixture_) return false;
  b2CircleShape point;
  point.m_radius = 0;
  b2Transform xf;
  xf.Set(b2Vec2(worldPoint.x, worldPoint.y), 0);
  return PhysicsWorld::FixtureOverlaps(*fixture_, point, xf);
}

Collider2D::Placed Collider2D::Place(const Node& frame) const {
  const ColliderShape2D shape = LocalShape();
  const Node& n = *node();
  const Vec3 scale = n.lossyScale();
  const float sx = std::fabs(Finite(scale.x)), sy = std::fabs(Finite(scale.y));

  // Centre and angle in the frame of the body.
  const Vec3 world = n.TransformPoint({shape.center.x, shape.center.y, 0});
  const Pose2D f = SafePose(frame);
  const float fr = f.rotation * kDeg2Rad;
  const float dx = Finite(world.x) - f.position.x, dy = Finite(world.y) - f.position.y;
  const float c = std::cos(fr), s = std::sin(fr);
  Placed p;
  p.cx = c * dx + s * dy;
  p.cy = -s * dx + c * dy;
  p.angle = (Finite(n.rotationZ()) - f.rotation) * kDeg2Rad;

  const float w = std::max(0.0f, shape.size.x) * sx, h = std::max(0.0f, shape.size.y) * sy;
  switch (shape.kind) {
    case ColliderShape2D::Kind::Circle:
      p.kind = 0;
      p.radius = std::max(std::max(0.0f, shape.size.x) * 0.5f * std::max(sx, sy), kMinExtent);
      break;
    case ColliderShape2D::Kind::Box:
      p.kind = 1;
      p.hx = std::max(w * 0.5f, kMinExtent);
      p.hy = std::max(h * 0.5f, kMinExtent);
      break;
    case ColliderShape2D::Kind::Capsule: {
      const float radius = std::max((shape.vertical ? w : h) * 0.5f, kMinExtent);
      const float halfLength = std::max(shape.vertical ? h : w, 0.0f) * 0.5f;
      if (halfLength <= radius + kMinExtent || radius <= 2 * kCapsuleCore) {
        p.kind = 0;  // no straight part left: a disc
        p.radius = radius;
        break;
      }
      // A thin box rounded by (radius - core): one convex piece with true half discs at the ends.
      p.kind = 2;
      p.radius = radius - kCapsuleCore;
      const float along = halfLength - p.radius;
      p.hx = shape.vertical ? kCapsuleCore : along;
      p.hy = shape.vertical ? along : kCapsuleCore;
      break;
    }
  }
  return p;
}

void Collider2D::CreateFixture(b2Body& body, const Node& frame) {
  const Placed p = Place(frame);
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2FixtureDef def;
  if (p.kind == 0) {
    circle.m_p.Set(p.cx, p.cy);
    circle.m_radius = p.radius;
    def.shape = &circle;
  } else {
    polygon.SetAsBox(p.hx, p.hy, b2Vec2(p.cx, p.cy), p.angle);
    if (p.kind == 2) polygon.m_radius = p.radius;
    def.shape = &polygon;
  }
  const PhysicsMaterial2D m = material();
  def.friction = m.friction;
  def.restitution = m.bounciness;
  def.isSensor = isTrigger_;
  def.density = isTrigger_ ? 0.0f : 1.0f;  // trigger areas add no mass
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  placed_ = p;
  const Vec3 scale = node()->lossyScale();
  placedScale_ = {std::fabs(scale.x), std::fabs(scale.y)};
  layer_ = node()->layer();
  fixture_ = body.CreateFixture(&def);
  PhysicsWorld::Get().ShapesMoved();
}

void Collider2D::ApplyMaterial() {
  if (!fixture_) return;
  const PhysicsMaterial2D m = material();
  if (fixture_->GetFriction() == m.friction && fixture_->GetRestitution() == m.bounciness) return;
  fixture_->SetFriction(m.friction);
  fixture_->SetRestitution(m.bounciness);
  // Lasting contacts mixed the old values when they began.
  for (b2ContactEdge* ce = fixture_->GetBody()->GetContactList(); ce; ce = ce->next) {
    b2Contact* contact = ce->contact;
    if (contact->GetFixtureA() != fixture_ && contact->GetFixtureB() != fixture_) continue;
    contact->ResetFriction();
    contact->ResetRestitution();
  }
}

void Collider2D::SyncWithNode() {
  if (!wanted_) return;
  Node& n = *node();
  if (fixture_ && n.layer() != layer_) {
    layer_ = n.layer();
    fixture_->Refilter();
    PhysicsWorld::Get().ShapesMoved();
  }
  const uint32_t version = n.transformVersion();
  if (version == nodeVersion_) return;
  nodeVersion_ = version;
  PhysicsWorld& w = PhysicsWorld::Get();
  if (fixture_ && rigidbody_ && rigidbody_->node() == &n) {
    // On its body's own node: the rigidbody follows the node and the shape only changes with
    // the scale; moving the node elsewhere in the tree cannot take the shape off this body.
    const Vec3 scale = n.lossyScale();
    if (std::fabs(scale.x) != placedScale_.x || std::fabs(scale.y) != placedScale_.y) w.Rebuild(*this);
    return;
  }
  if (treeSeen_ != Node::hierarchyVersion() || bodiesSeen_ != w.rigidbodyEpoch()) {
    treeSeen_ = Node::hierarchyVersion();
    bodiesSeen_ = w.rigidbodyEpoch();
    if (PhysicsWorld::FindRigidbody(&n) != rigidbody_) {  // moved under another rigidbody
      w.Detach(*this);
      w.Attach(*this);
      return;
    }
  }
  if (!fixture_) return;
  if (ownBody_) {
    const Pose2D pose = SafePose(n);
    const b2Vec2 at(pose.position.x, pose.position.y);
    const float angle = pose.rotation * kDeg2Rad;
    if (ownBody_->GetPosition() != at || ownBody_->GetAngle() != angle) {
      ownBody_->SetTransform(at, angle);
      w.ShapesMoved();
    }
    const Vec3 scale = n.lossyScale();
    if (std::fabs(scale.x) == placedScale_.x && std::fabs(scale.y) == placedScale_.y) return;
  }
  const Node& frame = ownBody_ ? n : *rigidbody_->node();
  if (!Place(frame).SameAs(placed_)) w.Rebuild(*this);
}

}  // namespace zz
