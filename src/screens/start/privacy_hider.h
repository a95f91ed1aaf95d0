// PrivacyHider: until the player has pressed Play once (privacyConfirmed), the start screen
// shows the privacy notice with its two links in place of the nodes listed in `objects`.
//
//   PrivacyHider* hider = mainPanel->AddComponent<PrivacyHider>();
//   hider->objects = {giftButton, freeCoinsButton, storeButton};
//   hider->privacy = notice;   // hidden in the scene
#pragma once

#include "engine/core/component.h"

#include <vector>

namespace zz {

class Node;

class PrivacyHider : public Component {
 public:
  std::vector<Node*> objects;
  Node* privacy = nullptr;

 protected:
  void OnEnable() override;
};

}  // namespace zz
