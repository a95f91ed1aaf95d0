// CircleCollider2D: a disc of `radius` (local units) around the collider's offset. Under a
// non-uniform scale the radius follows the larger of the two scale factors.
#pragma once

#include "engine/physics/collider2d.h"

namespace zz {

class CircleCollider2D final : public Collider2D {
 public:
  // Local units (default 0.5); negative values count as 0.
  float radius() const { return radius_; }
  void SetRadius(float localUnits);

  ColliderShape2D LocalShape() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace zz
