// PopUpHelper and NodeScaleOpenScript: a panel pops open with a small overshoot every time it is
// shown: from `openScale` to 1 over `openSpeed` (scaled seconds) with the out-back ease.
// PopUpHelper can also play the PopUpUp clip when shown and PopUpDown when hidden.
//
//   panel->AddComponent<PopUpHelper>()->withSound = true;
//   panel->SetActive(true);   // pops
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zz {

class NodeScaleOpenScript : public Component {
 public:
  Vec3 openScale{0.9f, 0.9f, 0.9f};
  float openSpeed = 0.2f;

 protected:
  void OnEnable() override;
};

class PopUpHelper : public Component {
 public:
  bool withSound = false;
  Vec3 openScale{0.9f, 0.9f, 0.9f};
  float openSpeed = 0.2f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Scales `node` to `from` and tweens it to 1 with the out-back ease.
void PopOpen(Node* node, Vec3 from, float seconds);

}  // namespace zz
