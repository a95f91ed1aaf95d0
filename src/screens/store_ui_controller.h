// StoreUIController: the ball store panel of the start screen. One StoreUINode per ball, in ball
// order; the player touches a tile to look at that ball, then selects it, buys it with coins or
// unlocks it with rewarded videos. Tiles and buttons are redrawn from the stored ball states
// (DataManager GetBallState) and the balls' unlock types (BallSettings ballBuyType).
//
//   StoreUIController* store = BuildStorePanel(canvas, &balls).store;  // hidden
//   store->node()->SetActive(true);   // badge off, the ball in use touched, tiles redrawn
//   store->ShopNodeTouched(3);        // a tile's button
//   store->BuyPressed();              // buyBtnGO: coins taken, ball owned and in use
//
// The start screen is reached through StartScreenLink::current() (the badge, the coin label's
// count-down, the no-internet message); without one those steps are skipped. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include "screens/start_screen_link.h"

#include <vector>

namespace zz {

class BallSettings;
class DataManager;
class Image;
class Node;
class StoreUINode;
class Text;

class StoreUIController : public Component {
 public:
  static constexpr Color kDefaultFreeColor{0.31f, 0.78f, 0.47f, 1};
  static constexpr Color kDefaultBgColor{0.22f, 0.25f, 0.42f, 1};
  static constexpr Color kDefaultOutlineColor{1.0f, 0.78f, 0.22f, 1};

  // Whether the device has any network; Reachability by default, a script in tests.
  using NetworkCheck = bool (*)();
  static NetworkCheck hasNetwork;
  static bool DeviceHasNetwork();

  // --- scene references (set by BuildStorePanel) ---
  DataManager* dm = nullptr;
  std::vector<StoreUINode*> nodes;  // one per ball, in ball order
  BallSettings* balls = nullptr;
  Color freeColor = kDefaultFreeColor;        // the ribbon of "FREE" balls
  Color bgColor = kDefaultBgColor;            // the tile background
  Color outlineColor = kDefaultOutlineColor;  // the touched ball's outline
  Node* videoBtnGO = nullptr;       // watch a video; shown when one is ready
  Node* unvideoBtnGO = nullptr;     // the same, greyed out
  Node* instagrammBtnGO = nullptr;  // the social-page ball's button
  Node* selectedBtnGO = nullptr;    // the marker of the ball in use
  Node* buyBtnGO = nullptr;         // buy for coins
  Node* selectBtnGO = nullptr;      // use an owned ball
  Text* costAmmountText = nullptr;   // the touched ball's price
  Text* videoAmmountText = nullptr;  // videos still needed for the touched ball
  Image* subscribtionIconImg = nullptr;         // the ball in the social-page popup
  Image* subscribtionIconOutlineImg = nullptr;  // and its outline

  int curNodeIndex = 0;  // the touched tile
  int videoAmmount = 0;  // videos still needed for the touched video ball
  int coinsAmmount = 0;  // price of the touched coin ball

  void ShopNodeTouched(int index);
  // Redraws every tile and the buttons of the touched one.
  void UpdateNodes();
  void WatchPressed();
  void BuyPressed();
  // Puts the touched ball in use (only an owned one) and recolours the theme.
  void SelectPressed();
  void OpenInstagramm();
  // The social-page popup's two buttons: nothing happens.
  void InstagrammPressed() {}
  void InstagramCancel() {}

  // The ball in use, within the table (a stored number outside it counts as ball 0).
  int SkinInUse() const;
  int ballCount() const;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void SetButtons(bool video, bool unvideo, bool instagramm, bool selected, bool buy, bool select);
  void OnVideoReward(bool rewarded);
  DataManager* data();

  // The store waiting for a video's reward (the ad manager keeps the callback past scenes).
  static inline Ref<StoreUIController> waitingForVideo_;
};

}  // namespace zz
