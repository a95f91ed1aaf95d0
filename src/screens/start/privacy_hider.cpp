/*
 * Swaps the listed nodes for the privacy notice when enabled before confirmation; nothing here
 * swaps them back.
 */
#include "screens/start/privacy_hider.h"

#include "engine/core/node.h"
#include "persistence/data_manager.h"

namespace zz {

void PrivacyHider::OnEnable() {
  if (DataManager::instance()->privacyConfirmed) return;
  for (Node* n : objects)
    if (n) n->SetActive(false);
  if (privacy) privacy->SetActive(true);
}

}  // namespace zz
