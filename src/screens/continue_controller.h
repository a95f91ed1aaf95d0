// ContinueController: the offer after the ball's first death in a level: a revive for coins or
// for a rewarded video, under a countdown ring; declining or letting it run out ends the level.
//
//   ContinueController* cc = BuildContinuePopup(canvasNode);  // hidden until the first death
//   auto t = ContinueController::ContinueRevive.Add([](bool forCoins) { Revive(forCoins); });
//   auto c = ContinueController::ContinueClosed.Add([] { BackToStart(); });
//   cc->node()->SetActive(true);   // after the first death
//   cc->Appear();                  // ring full for 0.5 s, then drains in 5 s; "no thanks" at 1 s
//
// Outcomes, each raised once per offer:
//   ContinueRevive(true)  coins paid ("ReviveCost"); the popup hides itself;
//   ContinueRevive(false) a rewarded video earned its reward (after it closed); popup hidden;
//   ContinueClosed        declined, timed out, or Home (0.5 s after the press);
//   ContinueRestart       Restart (0.5 s after the press).
// Too few coins, or a video playing, stops the ring full and the offer waits for the player.
// The coin button looks out of reach (dimmed, the price in the theme's loss colour) when the
// player has fewer coins than the price, and a press on it then says "NOT ENOUGH COINS".
// The popup appears where the player was tapping the ball: it takes no press that began before
// it appeared, and none that begins in its first 0.4 s (a guard over it swallows them).
// Times are scaled game seconds; everything runs on the main thread.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

#include <string_view>

namespace zz {

class DataManager;
class Image;
class Node;
class Text;
class VerticalLayoutGroup;

class ContinueController : public Component {
 public:
  // true: a coin revive; false: a video revive.
  static inline Event<bool> ContinueRevive;
  static inline Event<> ContinueClosed;
  static inline Event<> ContinueRestart;

  static constexpr float kCountdownDelay = 0.5f;    // s before the ring starts to drain
  static constexpr float kCountdownSeconds = 5.0f;  // s of the drain, linear
  static constexpr float kDeclineDelay = 1.0f;      // s before the decline button shows
  static constexpr float kLeaveDelay = 0.5f;        // s between Home/Restart and its event
  static constexpr float kPressGuardSeconds = 0.4f; // s after Appear in which presses are swallowed
  static constexpr float kNotEnoughSeconds = 1.5f;  // s the coin button says there are too few
  static constexpr std::string_view kNotEnoughCoins = "NOT ENOUGH COINS";

  // --- scene references (set by BuildContinuePopup) ---
  DataManager* dm = nullptr;
  Text* continueCostText = nullptr;  // the revive price
  Image* closerImage = nullptr;      // the countdown ring, fill 1 -> 0
  Node* watchBtnGO = nullptr;        // revive for a video
  Node* coinsGO = nullptr;           // revive for coins
  Node* noTnxGO = nullptr;           // decline; shown 1 s after Appear
  VerticalLayoutGroup* vlg = nullptr;  // the buttons, rebuilt when one shows or hides
  Image* coinsImage = nullptr;       // the coin button's picture, dimmed when out of reach
  Image* coinsIcon = nullptr;        // the coin beside the price
  Text* notEnoughText = nullptr;     // on the coin button, in place of the price, after a short press
  Node* pressGuardGO = nullptr;      // over the whole popup for its first 0.4 s
  // The offer has ended: coin and video presses are ignored.
  bool TimeIsUP = false;

  // Starts the offer (the popup's node must be active).
  void Appear();
  // The coin button.
  void Buy();
  // The video button.
  void WatchAD();
  // The decline button.
  void ClosePressed();
  void HomePressed();
  void RestartPressed();

  // The revive price in coins: "ReviveCost" (the default when the remote value is negative).
  static int ReviveCost();
  // An outcome has been raised, or Home/Restart is on its way to raising one.
  bool ended() const { return ended_; }
  // The player has the revive price.
  bool CanAfford() const;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void SetUp();
  void StartCountdown();
  void StopRing();
  void Decline();
  void Hide();
  void RebuildLayout();
  void ShowPrice();
  void ShowNotEnough();
  void OnVideoReward(bool rewarded);
  static void TrackComplete(const char* type);
  Routine AppearSequence();
  Routine LeaveSequence(bool restart);
  Routine GuardSequence();
  Routine NotEnoughSequence();

  // The popup waiting for a video's reward (the video outlives scenes; a gone popup gets none).
  static inline Ref<ContinueController> waitingForVideo_;

  bool setUp_ = false;
  bool ended_ = false;
  RoutineHandle appear_;
  RoutineHandle guard_;
  RoutineHandle notEnough_;
};

// Builds the popup's nodes under a canvas node, hidden, and returns its controller.
ContinueController* BuildContinuePopup(Node* canvas);

}  // namespace zz
