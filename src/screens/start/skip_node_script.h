// SkipNodeScript: the start screen's offer to skip the current level, for "SkipCost" coins or
// for a rewarded video, under a countdown ring that lapses the offer 5 s after it shows.
//
//   SkipNodeScript* skip = BuildSkipPanel();          // hidden, on its own popup canvas
//   skip->node()->SetActive(true);                    // price, video button if one is ready, ring
//
// Coins short: the ring stops full and nothing is bought. A video closed before its reward
// runs the ring again. A skip raises curLevel by one, tells
// the start screen (UpdateAfterSkip) and hides the panel. No analytics event is sent for a skip.
// Times are scaled game seconds; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace zz {

class Image;
class Node;
class Text;
class VerticalLayoutGroup;

class SkipNodeScript : public Component {
 public:
  static constexpr float kCountdownSeconds = 5;

  // --- scene references (set by BuildSkipPanel) ---
  Image* closer = nullptr;
  VerticalLayoutGroup* vlg = nullptr;
  Node* watchBtnGO = nullptr;
  Text* skipCostText = nullptr;

  void BuySkip();
  void WatchSkip();
  // Stops the ring full; `run`: drains it again over 5 s, then the offer lapses.
  void ResetCloser(bool run);

  // "SkipCost" (the default for a negative remote value).
  static int SkipCost();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Skip();
  void OnVideo(bool rewarded);

  // The panel waiting for a video's reward; a panel that is gone gets none.
  static inline Ref<SkipNodeScript> waitingForVideo_;
  // The mediation reports only earned rewards; a video closed without one is seen here, a
  // frame after its close (an earned reward is paid within the close itself).
  Event<>::Token finishedToken_ = 0;
  bool videoClosed_ = false;
};

// The panel's nodes on a popup canvas of the scene being built, hidden.
SkipNodeScript* BuildSkipPanel();

}  // namespace zz
