// ColorManager: the colour theme of the moment. The selected ball sets the accent (spikeColor)
// and the background's bottom colour; the plain colour and the lost-level banner colour are
// fixed theme values. Walls, platforms, cannons, lasers and the lava read these colours at the
// moment they colour themselves.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace zz {

class ColorManager : public Component {
 public:
  // The theme's values before any ball has set the accent (also what headless tools see).
  static constexpr Color kDefaultSpikeColor{1.0f, 0.302f, 0.361f, 1};
  static constexpr Color kDefaultNormalColor{0.925f, 0.937f, 0.957f, 1};
  static constexpr Color kDefaultBackColor{0.122f, 0.137f, 0.251f, 1};
  static constexpr Color kDefaultLooseColor{0.478f, 0.490f, 0.541f, 1};

  // The registered colour manager; reads as none once it is destroyed.
  static Ref<ColorManager> instance;

  // Accent for danger: spikes, cannon charge, laser, lava, super ball.
  Color spikeColor = kDefaultSpikeColor;
  // Plain walls and platforms; rest colour of cannons and laser guns.
  Color normalColor = kDefaultNormalColor;
  // Bottom colour of the background gradient.
  Color backColor = kDefaultBackColor;
  // The result banner after a lost level.
  Color looseColor = kDefaultLooseColor;

 protected:
  void Awake() override;
};

}  // namespace zz
