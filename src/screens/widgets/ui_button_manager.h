// UIButtonManager: which click a button plays for its sound type. One per scene registers itself
// as the instance when none is live.
//
//   UIButtonManager::PlayClick(UIButtonManager::ButtonSoundType::BtnBuy);   // "ButtonNormal"
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zz {

class UIButtonManager : public Component {
 public:
  enum class ButtonSoundType { None = 0, BtnNormal = 1, BtnBuy = 2, BtnPlay = 3 };

  static inline Ref<UIButtonManager> instance;

  // Every type but None plays the audio manager's ButtonNormal clip.
  void PlaySound(ButtonSoundType type);
  // Through the live manager; silent when there is none.
  static void PlayClick(ButtonSoundType type);

 protected:
  void Awake() override;
};

}  // namespace zz
