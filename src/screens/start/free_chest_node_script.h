// FreeChestNodeScript: the free chest popup that the start screen offers after some levels. It
// holds a coin prize drawn from "ChestAmmount" each time it is shown; the player opens it with
// one of the free openings (chestsFree, 2 on a fresh install) or, once none is left, by watching
// a rewarded video. The chest then plays its opening frames (0.05 s each), shows the prize for
// 1 s, credits it through the start screen and closes.
//
//   FreeChestNodeScript* chest = BuildFreeChestPopup();   // hidden, on its own canvas
//   chest->node()->SetActive(true);     // set up afresh: a new prize, the right button
//   chest->Close();                     // the back key and both close buttons
//
// Every way out reports ChestClosed to the start screen once. While the chest opens it cannot
// be closed: Close() then does nothing, so an opening paid for with a video always pays out.
// Times are scaled game seconds; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace zz {

class Button;
class Image;
class Node;
class Text;
struct Sprite;

class FreeChestNodeScript : public Component {
 public:
  static constexpr float kFrameSeconds = 0.05f;
  static constexpr float kPrizeSeconds = 1.0f;

  // --- scene references ---
  Button* closeBtn = nullptr;   // the close button
  Button* closerBTN = nullptr;  // the backdrop, which closes the popup too
  Node* openBtnGO = nullptr;    // open with a free opening
  Node* videoBtnGO = nullptr;   // open after a rewarded video
  Node* claimBtnGO = nullptr;   // kept hidden: the prize is claimed on its own
  Image* chestImg = nullptr;
  std::vector<const Sprite*> chestSpr;  // the opening frames; 0 is the closed chest
  Node* chestAddGO = nullptr;    // the prize preview on the closed chest
  Node* chestCoinsGO = nullptr;  // the prize shown once the chest is open
  Text* coinsAmmountSmallText = nullptr;  // "+75"
  Text* coinsAmmountBigText = nullptr;    // "75"

  // The prize of this opening.
  int coinsAmmount = 0;

  // The free-opening button.
  void OpenChest();
  // The video-opening button.
  void WatchVideo();
  // Pays the prize through the start screen and hides the popup.
  void ClaimChest();
  // The back key and the close buttons: hides the popup and reports it closed (not while the
  // chest opens).
  void Close();

  bool opening() const { return opening_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetUp();
  void ShowFrame(int index);
  void Hide();
  void StartOpening();
  Routine OpeningSequence();

  // The popup waiting for a video's reward (the ad manager keeps the callback; a popup that is
  // gone gets nothing).
  static inline Ref<FreeChestNodeScript> waitingForVideo_;

  bool opening_ = false;
};

// The popup, hidden, on a canvas of its own at the popups' sort order (a root of the scene being
// built, or under `parent`); each showing sets it up afresh.
FreeChestNodeScript* BuildFreeChestPopup(Node* parent = nullptr);

}  // namespace zz
