/*
 * Keeps one manager as the shared instance and plays the click through the audio manager, staying
 * silent when either of them is missing.
 */
#include "screens/widgets/ui_button_manager.h"

#include "presentation/audio/audio_manager.h"

namespace zz {

void UIButtonManager::Awake() {
  if (!instance) instance = this;
}

void UIButtonManager::PlaySound(ButtonSoundType type) {
  if (type == ButtonSoundType::None) return;
  if (AudioManager* am = AudioManager::instance.get()) am->ButtonNormal.Play();
}

void UIButtonManager::PlayClick(ButtonSoundType type) {
  if (UIButtonManager* manager = instance.get()) manager->PlaySound(type);
}

}  // namespace zz
