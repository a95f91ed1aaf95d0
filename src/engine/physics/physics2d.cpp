/*
 * Checks the arguments of the public physics calls and hands them on to the single PhysicsWorld,
 * which holds the gravity, layer matrix and iteration counts. Bad settings are logged and leave
 * the old values in place. Both overlap queries end in QueryCircle, where Box2D's tree proposes
 * fixtures by bounding box and FirstOverlap applies the layer mask and then the exact shape test.
 */
#include "engine/physics/physics2d.h"

#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

#include <cmath>
#include <string>

namespace zz {
namespace {

// Layers index masks_ and serve as shift counts, so one outside the range must be stopped before
// either use.
bool ValidLayer(int layer, const char* what) {
  if (layer >= 0 && layer < Physics2D::kLayerCount) return true;
  Log::Error(std::string("Physics2D::") + what + ": layer " + std::to_string(layer) + " is not 0 ... 31");
  return false;
}

// Collects the first fixture on an allowed layer whose shape overlaps `shape` at `xf`.
class FirstOverlap final : public b2QueryCallback {
 public:
  FirstOverlap(const b2Shape& shape, const b2Transform& xf, uint32_t mask) : shape_(shape), xf_(xf), mask_(mask) {}
  // Returning true asks Box2D for the next candidate and false ends the query. The result is
  // therefore the first match in tree order, not the nearest one.
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* c = PhysicsWorld::ColliderOf(fixture);
    if (!c || !((mask_ >> c->layer()) & 1u)) return true;
    if (!PhysicsWorld::FixtureOverlaps(*fixture, shape_, xf_)) return true;
    found = c;
    return false;
  }
  Collider2D* found = nullptr;

 private:
  const b2Shape& shape_;
  const b2Transform& xf_;
  uint32_t mask_;
};

// A radius of 0 is allowed and makes a point query; a negative one would turn the box inside out.
// Centre (2, 1) with radius 0.5 searches from (1.5, 0.5) to (2.5, 1.5).
Collider2D* QueryCircle(Vec2 center, float radius, uint32_t layerMask) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) || radius < 0) return nullptr;
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform xf;
  xf.Set(b2Vec2(center.x, center.y), 0);
  FirstOverlap query(circle, xf, layerMask);
  b2AABB box;
  box.lowerBound.Set(center.x - radius, center.y - radius);
  box.upperBound.Set(center.x + radius, center.y + radius);
  PhysicsWorld::Get().world().QueryAABB(&query, box);
  return query.found;
}

}  // namespace

Vec2 Physics2D::gravity() { return PhysicsWorld::Get().gravity(); }

void Physics2D::SetGravity(Vec2 g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
    Log::Error("Physics2D::SetGravity: gravity not finite, unchanged");
    return;
  }
  PhysicsWorld::Get().SetGravity(g);
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision")) return;
  PhysicsWorld::Get().SetLayerMeets(layer1, layer2, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (!ValidLayer(layer1, "GetIgnoreLayerCollision") || !ValidLayer(layer2, "GetIgnoreLayerCollision")) return false;
  return !((PhysicsWorld::Get().layerMask(layer1) >> layer2) & 1u);
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) {
  if (!ValidLayer(layer, "GetLayerCollisionMask")) return kAllLayers;
  return PhysicsWorld::Get().layerMask(layer);
}

void Physics2D::SetLayerCollisionMask(int layer, uint32_t mask) {
  if (!ValidLayer(layer, "SetLayerCollisionMask")) return;
  PhysicsWorld& w = PhysicsWorld::Get();
  // Each call also writes the other layer's row. Layer 3 with only bit 5 set meets layer 5 alone,
  // not even itself, and the other layers lose bit 3. Fixtures are refiltered once for each bit
  // that changes.
  for (int other = 0; other < kLayerCount; ++other) w.SetLayerMeets(layer, other, (mask >> other) & 1u);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) { return QueryCircle(point, 0, layerMask); }

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t layerMask) {
  return QueryCircle(center, radius, layerMask);
}

int Physics2D::velocityIterations() { return PhysicsWorld::Get().velocityIterations; }
int Physics2D::positionIterations() { return PhysicsWorld::Get().positionIterations; }

void Physics2D::SetIterations(int velocity, int position) {
  // One bad value rejects both, so (10, 0) does not change the velocity count either.
  if (velocity < 1 || position < 1) {
    Log::Error("Physics2D::SetIterations: iterations must be at least 1, unchanged");
    return;
  }
  PhysicsWorld& w = PhysicsWorld::Get();
  w.velocityIterations = velocity;
  w.positionIterations = position;
}

}  // namespace zz
