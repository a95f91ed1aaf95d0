// PopUPHelper: a popup's close button that shows after a delay, with an optional countdown ring
// that drains in 5 s and then hides the popup. It sits on the popup's root node (the node it
// hides).
//
//   PopUPHelper* closer = popup.root->AddComponent<PopUPHelper>();
//   closer->closerBtn = close.button->node();
//   closer->closer = ring;    // optional; without it the popup stays until closed
//   closer->delay = 1;        // scaled seconds before the close button pops in
//   popup.root->SetActive(true);
//   closer->Pause();          // e.g. while a video plays: the ring stands full
//   closer->Reset();          // and runs again from full
//
// Times are scaled game seconds.
#pragma once

#include "engine/core/component.h"

namespace zz {

class Image;
class Node;

class PopUPHelper : public Component {
 public:
  static constexpr float kCountdownSeconds = 5;
  static constexpr float kButtonPopScale = 0.9f;
  static constexpr float kButtonPopSeconds = 0.2f;

  Image* closer = nullptr;    // the countdown ring, fill 1 -> 0; optional
  Node* closerBtn = nullptr;  // the close button
  float delay = 0;            // seconds before the close button shows

  // Starts the countdown from a full ring; the popup hides itself when it runs out.
  void Reset();
  // Stops the countdown with a full ring.
  void Pause();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FillRing();
  void RunRing();
  Routine Appear();
};

}  // namespace zz
