// TRAutoRotation: spins a node by `speed` degrees per frame about x, y and z (per frame, not per
// second: the game runs at 60 frames a second).
//
//   node->AddComponent<TRAutoRotation>()->speed = {0, 0, -1.5f};
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zz {

class TRAutoRotation : public Component {
 public:
  Vec3 speed{};
  Vec3 newRot{};  // the current angles

 protected:
  void Update() override;
};

}  // namespace zz
