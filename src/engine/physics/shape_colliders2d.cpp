// The three shapes: each says what it is; Collider2D does the placing.
#include "engine/core/log.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zz {
namespace {

// The check must come before NotNegative: there an infinite size would pass through, and a NaN
// would quietly turn into 0.
bool FiniteSize(Vec2 v, const char* what) {
  if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
  Log::Warning(std::string(what) + ": size not finite, ignored");
  return false;
}

Vec2 NotNegative(Vec2 v) { return {std::max(0.0f, v.x), std::max(0.0f, v.y)}; }

}  // namespace

void BoxCollider2D::SetSize(Vec2 localUnits) {
  // A refused size keeps the old one, and ShapeChanged is not called.
  if (!FiniteSize(localUnits, "BoxCollider2D")) return;
  size_ = NotNegative(localUnits);
  ShapeChanged();
}

ColliderShape2D BoxCollider2D::LocalShape() const {
  return {ColliderShape2D::Kind::Box, offset(), size_, true};
}

void CircleCollider2D::SetRadius(float localUnits) {
  // The radius goes in as x with a 0 for y, so only the radius can fail the check.
  if (!FiniteSize({localUnits, 0}, "CircleCollider2D")) return;
  radius_ = std::max(0.0f, localUnits);
  ShapeChanged();
}

ColliderShape2D CircleCollider2D::LocalShape() const {
  // The shape takes full width and height, not half: a radius of 1.5 gives 3 by 3.
  return {ColliderShape2D::Kind::Circle, offset(), {radius_ * 2, radius_ * 2}, true};
}

void CapsuleCollider2D::SetSize(Vec2 localUnits) {
  if (!FiniteSize(localUnits, "CapsuleCollider2D")) return;
  size_ = NotNegative(localUnits);
  ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
  direction_ = direction;
  ShapeChanged();
}

ColliderShape2D CapsuleCollider2D::LocalShape() const {
  // The last value is true for a vertical capsule and false for any other direction; box and
  // circle just pass true.
  return {ColliderShape2D::Kind::Capsule, offset(), size_, direction_ == CapsuleDirection2D::Vertical};
}

}  // namespace zz
