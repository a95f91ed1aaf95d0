// The ball store panel as the start screen shows it: a full-screen panel under the start
// screen's coin counter with a title and a close button, the grid of ball tiles (StoreUINode, in
// ball order; it scrolls, see StoreScrollView), the buttons of the touched ball under it, and the
// social-page popup.
//
//   StorePanelParts store = BuildStorePanel(canvasNode, &balls);  // hidden
//   store.closeButton->onClick.Add([] { ... hide the store, show the main panel ... });
//   store.store->node()->SetActive(true);
//
// Canvas units on the 1080 x 1920 reference.
#pragma once

namespace zz {

class BallSettings;
class Node;
class StoreUIController;
class StoreScrollView;
class UIButton;

struct StorePanelParts {
  StoreUIController* store = nullptr;
  StoreScrollView* scroll = nullptr;
  UIButton* closeButton = nullptr;  // the owner decides what closing does
  Node* instagrammPopup = nullptr;
};

// The panel under `canvas`, hidden. `balls` is not owned and must outlive it.
StorePanelParts BuildStorePanel(Node* canvas, BallSettings* balls);

}  // namespace zz
