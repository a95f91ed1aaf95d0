// PhysicsMaterial2D: how a surface rubs and bounces. A collider uses its own material, else its
// rigidbody's, else the default one. When two surfaces touch, their frictions mix as the square
// root of the product and the larger bounciness wins.
#pragma once

namespace zz {

struct PhysicsMaterial2D {
  // Coulomb friction coefficient, 0 (ice) and up; no unit.
  float friction = 0.4f;
  // Restitution, 0 (no bounce) ... 1 (keeps all its speed); no unit.
  float bounciness = 0.0f;

  constexpr bool operator==(const PhysicsMaterial2D&) const = default;
};

}  // namespace zz
