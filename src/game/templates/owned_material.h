// OwnedMaterial: keeps a material alive as long as its node, for a picture on that node whose
// material properties change at run time and must not be shared.
#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace zz {

class OwnedMaterial : public Component {
 public:
  Material material;
};

}  // namespace zz
