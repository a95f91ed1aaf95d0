// The popup kit: what every panel over a scene is made of. A popup is a canvas of its own at a
// sort order from the one table below, a backdrop that dims the scene and takes every press,
// and a panel that pops open (PopUpHelper) each time the popup is shown. Buttons are labelled
// UIButtons; a popup that closes itself gets PopUPHelper (a close button shown after a delay,
// and an optional countdown ring that hides the popup when it runs out).
//
//   ui::Popup info = ui::MakePopup("InfoPopup", {860, 640});       // hidden, over the scene
//   ui::MakeText("Message", info.panel, ui::kCenter, {0, 60}, {760, 300}, "", 60);
//   ui::LabelledButton ok = ui::MakeLabelledButton("Ok", info.panel, ui::kBottom, {0, 150},
//                                                   {420, 140}, art::kUiPanel, kGreen, "OK", 64);
//   ok.button->onClick.Add([root = info.root] { root->SetActive(false); });
//   info.root->SetActive(true);                                      // pops open with its sound
//
// Canvas units on the 1080 x 1920 reference; pictures by name from the image library.
#pragma once

#include "engine/core/math.h"
#include "screens/widgets/ui_build.h"

#include <string>
#include <string_view>

namespace zz {

class Canvas;
class Image;
class Node;
class Text;
class UIButton;

// Canvas sort orders, bottom to top: a higher canvas draws later and takes presses first.
namespace sort_order {
inline constexpr int kScene = 0;          // a scene's own canvas: the menu, the HUD
inline constexpr int kPopup = 100;        // popups over a scene: settings, info, chest, store, skip
inline constexpr int kCover = 1000;       // the scene-change cover (GlobalSplash)
inline constexpr int kLeaderboard = 1500; // the leaderboard screen, opened over the menu
inline constexpr int kVideo = 2000;       // a rewarded video over everything
inline constexpr int kStorageNotice = 2500;  // the small "not being saved" line, takes no press
}  // namespace sort_order

namespace ui {

// The dim over the scene under a popup.
inline constexpr Color kBackdropColor{0, 0, 0, 0.72f};
// The popup panel's own colour.
inline constexpr Color kPanelColor{0.13f, 0.15f, 0.27f, 1};

// A root node (in the scene being built, or under `parent`) with a canvas at `sortingOrder`.
Canvas* MakeCanvas(std::string name, int sortingOrder, Node* parent = nullptr);

// A full-screen image under `parent` that takes every press, so nothing beneath can be pressed.
Image* MakeBackdrop(Node* parent, Color color = kBackdropColor);

struct LabelledButton {
  UIButton* button = nullptr;
  Text* label = nullptr;
};
// A button with a picture and a label that squash together.
LabelledButton MakeLabelledButton(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size,
                                  std::string_view sprite, Color color, std::string_view label, int fontSize,
                                  Color labelColor = Color::White());

struct Popup {
  Node* root = nullptr;   // the popup's canvas node: show or hide this
  Node* panel = nullptr;  // the panel that pops open; put the content here
  Image* backdrop = nullptr;
};
struct PopupLook {
  int sortingOrder = sort_order::kPopup;
  Color backdrop = kBackdropColor;
  Color panel = kPanelColor;
  Vec2 panelPos{0, 0};
  bool withSound = true;  // PopUpUp as it opens, PopUpDown as it closes
};
// A popup, hidden, on its own canvas: backdrop, then a panel of `panelSize` with its picture.
Popup MakePopup(std::string name, Vec2 panelSize, const PopupLook& look = {}, Node* parent = nullptr);

}  // namespace ui
}  // namespace zz
