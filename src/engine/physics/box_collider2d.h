// BoxCollider2D: a rectangle of `size` (local units) centred on the collider's offset.
#pragma once

#include "engine/physics/collider2d.h"

namespace zz {

class BoxCollider2D final : public Collider2D {
 public:
  // Full width and height in local units (default 1 x 1); negative values count as 0.
  Vec2 size() const { return size_; }
  void SetSize(Vec2 localUnits);

  ColliderShape2D LocalShape() const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace zz
