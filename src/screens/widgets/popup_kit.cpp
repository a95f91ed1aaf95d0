/*
 * Builds popups and their parts from nodes, canvases and images. MakePopup joins the pieces: a
 * canvas root, a backdrop over the whole of it, then a panel with its own picture. The caller
 * fills the panel and shows or hides the root.
 */
#include "screens/widgets/popup_kit.h"

#include "engine/core/node.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "screens/widgets/pop_up_helper.h"
#include "screens/widgets/ui_button.h"
#include "services/local_ad_network.h"

namespace zz {

static_assert(LocalAdNetwork::kBuiltInScreenSortingOrder == sort_order::kVideo,
              "the ad network's own video screen sits where the overlay does");

namespace ui {

Canvas* MakeCanvas(std::string name, int sortingOrder, Node* parent) {
  Node* root = Node::Create(std::move(name), parent);
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  return canvas;
}

Image* MakeBackdrop(Node* parent, Color color) {
  Image* back = MakeImage("Backdrop", parent, kStretch, {}, {}, {}, color);
  // Without this the picture would keep its proportions and could leave part of the screen
  // uncovered.
  back->preserveAspect = false;
  back->raycastTarget = true;
  return back;
}

LabelledButton MakeLabelledButton(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size,
                                  std::string_view sprite, Color color, std::string_view label, int fontSize,
                                  Color labelColor) {
  UIButton* b = MakeButton(std::move(name), parent, anchor, pos, size, sprite, color);
  Text* text = MakeText("Label", b->node(), kStretch, {}, {}, label, fontSize, labelColor);
  // The label is listed with the button's scaled nodes so that it squashes along with the picture.
  b->objectsToScale.push_back(text->node());
  return {b, text};
}

Popup MakePopup(std::string name, Vec2 panelSize, const PopupLook& look, Node* parent) {
  Popup p;
  p.root = MakeCanvas(std::move(name), look.sortingOrder, parent)->node();
  // Hidden before the panel and its helper are added, so that building the popup does not count as
  // showing it.
  p.root->SetActive(false);
  p.backdrop = MakeBackdrop(p.root, look.backdrop);
  p.panel = Rect("Panel", p.root, kCenter, look.panelPos, panelSize)->node();
  p.panel->AddComponent<PopUpHelper>()->withSound = look.withSound;
  Image* back = MakeImage("Back", p.panel, kStretch, {}, {}, art::kUiPanel, look.panel);
  // Slicing stretches the middle of the picture and keeps its corners in shape at any panel size.
  back->type = ImageType::Sliced;
  back->preserveAspect = false;
  // The panel takes presses itself, so one that misses its buttons stops here.
  back->raycastTarget = true;
  return p;
}

}  // namespace ui
}  // namespace zz
