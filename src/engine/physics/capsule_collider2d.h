// CapsuleCollider2D: a stadium of `size` (local units): two half discs joined by straight
// sides. Vertical: the diameter is size.x and the whole height size.y; horizontal: the diameter
// is size.y and the whole length size.x. When the length is no more than the diameter it is a
// disc. A capsule is one piece: it meets each other collider as one pair.
#pragma once

#include "engine/physics/collider2d.h"

namespace zz {

enum class CapsuleDirection2D { Vertical, Horizontal };

class CapsuleCollider2D final : public Collider2D {
 public:
  // Full width and height in local units (default 0.5 x 1); negative values count as 0.
  Vec2 size() const { return size_; }
  void SetSize(Vec2 localUnits);
  CapsuleDirection2D direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D direction);

  ColliderShape2D LocalShape() const override;

 private:
  Vec2 size_{0.5f, 1.0f};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace zz
