#include "presentation/color_manager.h"

namespace zz {

Ref<ColorManager> ColorManager::instance;

void ColorManager::Awake() {
  if (!instance) instance = this;
}

}  // namespace zz
