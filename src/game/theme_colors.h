// The two theme colours that walls and obstacles colour themselves with, read from the live
// colour manager at the moment of asking; its default theme when none is live (headless tools
// that build a level without the presentation scene).
#pragma once

#include "engine/core/math.h"
#include "presentation/color_manager.h"

namespace zz {

struct ThemeColors {
  static Color Spike() {
    const ColorManager* cm = ColorManager::instance.get();
    return cm ? cm->spikeColor : ColorManager::kDefaultSpikeColor;
  }
  static Color Normal() {
    const ColorManager* cm = ColorManager::instance.get();
    return cm ? cm->normalColor : ColorManager::kDefaultNormalColor;
  }
};

}  // namespace zz
