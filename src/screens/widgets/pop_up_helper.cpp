/*
 * Restarts a node's scale animation each time it is shown, with optional sounds on show and hide.
 */
#include "screens/widgets/pop_up_helper.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "presentation/audio/audio_manager.h"

namespace zz {

void PopOpen(Node* node, Vec3 from, float seconds) {
  // Ends a pop still running from an earlier showing, so two tweens never drive the same scale.
  Tweens::Kill(node);
  node->SetLocalScale(from);
  Tweens::Scale(node, 1.0f, seconds).SetEase(Ease::OutBack);
}

void NodeScaleOpenScript::OnEnable() { PopOpen(node(), openScale, openSpeed); }

void PopUpHelper::OnEnable() {
  PopOpen(node(), openScale, openSpeed);
  if (withSound)
    if (AudioManager* am = AudioManager::instance.get()) am->PopUpUp.Play();
}

void PopUpHelper::OnDisable() {
  if (withSound)
    if (AudioManager* am = AudioManager::instance.get()) am->PopUpDown.Play();
}

}  // namespace zz
