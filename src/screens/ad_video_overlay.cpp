/*
 * Puts the local network's rewarded video on screen: a builder makes the canvas, a component
 * refreshes it each frame, and a hook decides which screen the network uses. The network calls the
 * builder through the hook, and from then on Update only reads the network's clock and writes
 * ring, seconds, hint and button colour. Control goes back the other way through the close button
 * alone, which asks the network to end the video.
 */
#include "screens/ad_video_overlay.h"

#include "build_settings.h"
#include "engine/core/node.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "services/local_ad_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zz {
namespace {

constexpr Color kBackdrop{0.04f, 0.04f, 0.06f, 1};
constexpr Color kPanel{0.16f, 0.17f, 0.22f, 1};
constexpr Color kDim{1, 1, 1, 0.2f};
constexpr Color kCloseBefore{1, 1, 1, 0.55f};

constexpr const char* kEarnedHint = "Reward earned! Close the video to collect it";

}  // namespace

void AdVideoOverlay::Close() {
  // No reward is decided here: the network settles that from its own countdown.
  if (network) network->CloseVideo();
}

void AdVideoOverlay::Update() {
  if (!network || !network->showing() || !ring || !seconds || !hint || !closePicture) return;
  const float left = network->secondsLeft();
  const float length = network->options().videoSeconds;
  // With 6 s left of a 15 s video the ring is 0.4 full; a zero length would divide by zero, so it
  // shows an empty ring.
  ring->SetFillAmount(length > 0 ? left / length : 0);

  // Rounding up makes 4.2 s read as 5, so 0 does not appear while time is left.
  const int whole = static_cast<int>(std::ceil(left));
  // Text is formatted only when the whole second changes. The initial -1 makes the first countdown
  // value count as a change.
  if (whole != shownSeconds_) {
    shownSeconds_ = whole;
    char text[48];
    std::snprintf(text, sizeof text, "%d", whole);
    seconds->SetText(text);
    // Past the end the hint belongs to the block below; without this test the last second could
    // write "Reward in 0 s".
    if (!network->watchedToEnd()) {
      std::snprintf(text, sizeof text, "Reward in %d s", whole);
      hint->SetText(text);
    }
  }
  const bool end = network->watchedToEnd();
  if (end != shownEnd_) {
    shownEnd_ = end;
    if (end) hint->SetText(kEarnedHint);
    closePicture->color = end ? Color::White() : kCloseBefore;
  }
}

Node* BuildAdVideoOverlay(LocalAdNetwork& network) {
  Node* root = ui::MakeCanvas(AdVideoOverlay::kRootName, AdVideoOverlay::kSortingOrder)->node();
  // Persistence is set on the root, so the whole tree built under it survives a scene change.
  Node::DontDestroyOnLoad(root);
  // The game under the video takes no press.
  ui::MakeBackdrop(root, kBackdrop);

  ui::MakeText("Title", root, ui::kTop, {0, -260}, {1000, 120}, "REWARDED VIDEO", 84);

  Image* panel = ui::MakeImage("Video", root, ui::kCenter, {0, 200}, {860, 484}, art::kUiPanel, kPanel);
  panel->type = ImageType::Sliced;
  panel->preserveAspect = false;
  ui::MakeText("Name", panel->node(), ui::kCenter, {0, 0}, {800, 140}, build::kDisplayName, 110);
  ui::MakeText("Tag", panel->node(), ui::kTopLeft, {70, -45}, {100, 60}, "AD", 44, Color(1, 0.8f, 0.2f, 1));

  Image* ringBack = ui::MakeImage("RingBack", root, ui::kCenter, {0, -330}, {260, 260}, art::kIconCountdownRing, kDim);
  // Stretched over the dim ring with no offsets, so the dim one shows exactly where time has run
  // out.
  Image* ring = ui::MakeImage("Ring", ringBack->node(), ui::kStretch, {}, {}, art::kIconCountdownRing);
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = 2;  // from the top
  ring->fillClockwise = false;
  Text* seconds = ui::MakeText("Seconds", ringBack->node(), ui::kStretch, {}, {}, "", 110);

  Text* hint = ui::MakeText("Hint", root, ui::kCenter, {0, -560}, {1040, 90}, kEarnedHint, 52, Color(1, 1, 1, 0.75f));

  UIButton* close = ui::MakeButton("Close", root, ui::kTopRight, {-110, -110}, {140, 140}, art::kIconClose);
  Image* closePicture = close->node()->Find("Picture")->GetComponent<Image>();
  closePicture->type = ImageType::Simple;
  closePicture->preserveAspect = true;
  closePicture->color = kCloseBefore;

  AdVideoOverlay* overlay = root->AddComponent<AdVideoOverlay>();
  // A plain pointer: the network must outlive this root.
  overlay->network = &network;
  overlay->ring = ring;
  overlay->seconds = seconds;
  overlay->hint = hint;
  overlay->closeButton = close;
  overlay->closePicture = closePicture;
  close->onClick.Add([overlay] { overlay->Close(); });
  // The first frame shows the full countdown.
  ring->SetFillAmount(1);
  return root;
}

AdVideoOverlayHook::AdVideoOverlayHook(LocalAdNetwork& network) : network_(network) {
  // The lambda captures nothing, so the builder does not depend on the hook's address.
  network_.SetScreenBuilder([](LocalAdNetwork& n) { return BuildAdVideoOverlay(n); });
  network_.SetHoldAfterEnd(true);
}

AdVideoOverlayHook::~AdVideoOverlayHook() {
  network_.SetScreenBuilder(nullptr);
  // Goes back to the network's configured option, not to whatever was set just before the hook was
  // made.
  network_.SetHoldAfterEnd(network_.options().holdAfterEnd);
}

}  // namespace zz
