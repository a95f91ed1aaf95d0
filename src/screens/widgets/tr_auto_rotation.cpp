#include "screens/widgets/tr_auto_rotation.h"

#include "engine/core/node.h"

#include <cmath>

namespace zz {

void TRAutoRotation::Update() {
  newRot = newRot + speed;
  // Kept within a turn so the angles never lose precision over a long stay in the menu.
  newRot = {std::fmod(newRot.x, 360.0f), std::fmod(newRot.y, 360.0f), std::fmod(newRot.z, 360.0f)};
  node()->SetLocalEulerAngles(newRot);
}

}  // namespace zz
