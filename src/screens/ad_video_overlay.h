// AdVideoOverlay: the desktop's rewarded video on screen. While the local network plays a video,
// a canvas above everything (sort order 2000) covers the window: a dark backdrop that takes
// every press, the "video" panel, a countdown ring with the seconds left, and a close button in
// the corner. Closing after the countdown collects the reward; closing before it forfeits it.
//
//   LocalAdNetwork& ads = services.ads();
//   AdVideoOverlayHook overlay(ads);   // from the next video on, for as long as it lives
//
// The hook makes each video wait for its close button once its countdown is over (the network
// pays when it closes). The overlay lives in the persistent scene, so a scene change under a
// video leaves it on screen; the network takes it down when the video closes. Its frames do
// not allocate. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "screens/widgets/popup_kit.h"

namespace zz {

class Image;
class LocalAdNetwork;
class Node;
class Text;
class UIButton;

class AdVideoOverlay : public Component {
 public:
  static constexpr int kSortingOrder = sort_order::kVideo;
  static constexpr const char* kRootName = "(ads) RewardedVideo";

  // --- set by BuildAdVideoOverlay ---
  LocalAdNetwork* network = nullptr;
  Image* ring = nullptr;        // fill: the share of the video still to play
  Text* seconds = nullptr;      // whole seconds left
  Text* hint = nullptr;         // what closing does now
  UIButton* closeButton = nullptr;
  Image* closePicture = nullptr;

  // The close button: ends the video now.
  void Close();

 protected:
  void Update() override;

 private:
  int shownSeconds_ = -1;
  bool shownEnd_ = false;
};

// The overlay of the video `network` is playing, on its own canvas; returns its root node (the
// network's screen builder).
Node* BuildAdVideoOverlay(LocalAdNetwork& network);

// Shows `network`'s videos with the overlay while it lives; the network's built-in screen and
// its closing at the end come back when it goes.
class AdVideoOverlayHook {
 public:
  explicit AdVideoOverlayHook(LocalAdNetwork& network);
  ~AdVideoOverlayHook();
  AdVideoOverlayHook(const AdVideoOverlayHook&) = delete;
  AdVideoOverlayHook& operator=(const AdVideoOverlayHook&) = delete;

 private:
  LocalAdNetwork& network_;
};

}  // namespace zz
