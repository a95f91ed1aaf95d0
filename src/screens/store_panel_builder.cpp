// The ball store's node tree. The grid sits under the header and above the footer, both opaque
// and drawn after it, so the rows scrolled out of the viewport are covered.
#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "presentation/ball_settings.h"
#include "screens/store_panel.h"
#include "screens/store_scroll_view.h"
#include "screens/store_ui_controller.h"
#include "screens/store_ui_node.h"
#include "screens/widgets/popup_kit.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "screens/widgets/ui_button_manager.h"
#include "screens/widgets/menu_palette.h"

#include <string>

namespace zz {
namespace {

constexpr Color kBackdrop{0.075f, 0.082f, 0.149f, 1};
constexpr Color kVideoButton = palette::kGo;
constexpr Color kNoVideoButton{0.42f, 0.44f, 0.50f, 1};
constexpr Color kCoinButton = palette::kCoin;
constexpr Color kSelectButton{0.30f, 0.55f, 1.0f, 1};
constexpr Color kInstagrammButton{0.85f, 0.33f, 0.62f, 1};
constexpr Color kDark = palette::kDarkText;

constexpr int kColumns = 4;
// The pitch leaves a gap of 20 between tiles of 225, and four columns take 980 of the 1080
// reference width.
constexpr float kPitch = 245;        // a tile and its gap
constexpr float kTile = 225;
constexpr float kHeaderHeight = 360;  // the start screen's coin counter shows over its top
constexpr float kFooterHeight = 560;
constexpr Vec2 kButtonSize{640, 170};

// An opaque band that covers the grid's overflow and takes the presses that land on it.
Node* Band(std::string name, Node* parent, ui::Anchor anchor, float height) {
  // Only the vertical part of the anchor is used; horizontally the band spans its whole parent.
  // The pivot takes the same vertical value, so the band grows inwards from the edge it is
  // attached to, and the position is then reset to sit flush with it.
  RectTransform* rt = ui::Rect(std::move(name), parent, {{0, anchor.min.y}, {1, anchor.max.y}}, {}, {0, height});
  rt->SetPivot({0.5f, anchor.min.y});
  rt->SetAnchoredPosition({0, 0});
  Image* back = rt->node()->AddComponent<Image>();
  back->color = kBackdrop;
  back->raycastTarget = true;
  return rt->node();
}

StoreUINode* MakeTile(Node* content, int index, StoreUIController* store, StoreScrollView* scroll) {
  const int row = index / kColumns, col = index % kColumns;
  // Columns are centred on the middle of the grid and rows go downwards. Index 5 is row 1, column
  // 1, which gives x = (1 - 1.5) * 245 = -122.5 and y = -(245 + 122.5) = -367.5.
  const Vec2 pos{(col - (kColumns - 1) * 0.5f) * kPitch, -(row * kPitch + kPitch * 0.5f)};
  UIButton* button = ui::MakeButton("Tile" + std::to_string(index), content, ui::kTop, pos, {kTile, kTile},
                                    art::kUiPanel);
  button->scaleOffset = 0.95f;
  // A release that ends a scroll must not choose the tile under the finger, so the scroll view is
  // asked first. The index is the ball's position in the table, and the captured pointers stay
  // valid because store and scroll live in the same panel as the tile.
  button->onClick.Add([store, scroll, index] {
    if (!scroll->WasDrag()) store->ShopNodeTouched(index);
  });
  Node* n = button->node();
  StoreUINode* tile = n->AddComponent<StoreUINode>();
  // The button's own image is the first entry of objectsToScale; the parts added below go to the
  // back and leave it there.
  tile->bg = button->objectsToScale.front()->GetComponent<Image>();
  Image* outline = ui::MakeImage("Outline", n, ui::kStretch, {}, {}, art::kUiFrame);
  outline->type = ImageType::Sliced;
  outline->preserveAspect = false;
  tile->outline = outline;
  tile->iconOutline = ui::MakeImage("IconOutline", n, ui::kCenter, {0, 14}, {172, 172}, art::kBallOutline);
  tile->icon = ui::MakeImage("Icon", n, ui::kCenter, {0, 14}, {138, 138}, "");
  Image* frame = ui::MakeImage("Frame", n, ui::kTop, {0, -8}, {150, 44}, art::kUiBar);
  frame->type = ImageType::Sliced;
  frame->preserveAspect = false;
  tile->frame = frame;
  tile->frameText = ui::MakeText("Text", frame->node(), ui::kStretch, {}, {}, "", 30);
  tile->infoText = ui::MakeText("Info", n, ui::kBottom, {-14, 30}, {170, 46}, "", 36);
  tile->infoIcon = ui::MakeImage("Coin", n, ui::kBottom, {62, 30}, {40, 40}, art::kIconCoin);
  // These parts are separate children of the tile, so each must be listed to scale with the
  // button. The frame's text is missing because it is a child of the frame and follows it.
  for (Node* part : {outline->node(), tile->iconOutline->node(), tile->icon->node(), frame->node(),
                     tile->infoText->node(), tile->infoIcon->node()})
    button->objectsToScale.push_back(part);
  frame->node()->SetActive(false);
  tile->iconOutline->node()->SetActive(false);
  return tile;
}

// Builds the popup and hands its two ball images to the store, which holds the pointers. Both
// buttons tell the store first and hide the popup afterwards, so closing it is done here and not
// by the store.
Node* BuildInstagrammPopup(StoreUIController* store) {
  ui::Popup p = ui::MakePopup("InstagrammPopup", {860, 1000});
  Node* popup = p.root;
  store->subscribtionIconOutlineImg =
      ui::MakeImage("BallOutline", p.panel, ui::kTop, {0, -290}, {350, 350}, art::kBallOutline);
  store->subscribtionIconImg = ui::MakeImage("Ball", p.panel, ui::kTop, {0, -290}, {280, 280}, "");
  ui::MakeText("Text", p.panel, ui::kCenter, {0, -60}, {760, 200}, "FOLLOW US TO GET THIS BALL FOR FREE", 52);
  ui::LabelledButton follow = ui::MakeLabelledButton("Follow", p.panel, ui::kCenter, {0, -250}, {560, 150},
                                                     art::kUiPanel, kInstagrammButton, "FOLLOW", 64);
  follow.button->onClick.Add([store, popup] {
    store->InstagrammPressed();
    popup->SetActive(false);
  });
  ui::LabelledButton cancel = ui::MakeLabelledButton("Cancel", p.panel, ui::kCenter, {0, -410}, {560, 110}, "",
                                                     Color::Clear(), "NO, THANKS", 52, Color(1, 1, 1, 0.75f));
  cancel.button->onClick.Add([store, popup] {
    store->InstagramCancel();
    popup->SetActive(false);
  });
  return popup;
}

}  // namespace

// Builds the tree in drawing order: backdrop, grid, header, footer. Pointers are handed to the
// store and the scroll view along the way, and the owner gets the parts it needs to open and close
// the panel.
StorePanelParts BuildStorePanel(Node* canvas, BallSettings* balls) {
  StorePanelParts parts;
  Node* root = ui::Rect("StorePanel", canvas, ui::kStretch, {}, {})->node();
  root->SetActive(false);
  // The button manager is shared, so one is added only if none exists yet; in that case it lives
  // on this panel's root.
  if (!UIButtonManager::instance) root->AddComponent<UIButtonManager>();
  StoreUIController* store = root->AddComponent<StoreUIController>();
  store->balls = balls;
  parts.store = store;

  ui::MakeBackdrop(root, kBackdrop);  // the menu under the store takes no press

  // The grid's viewport: between the header and the footer.
  RectTransform* viewport = ui::Rect("Viewport", root, ui::kStretch, {0, (kFooterHeight - kHeaderHeight) * 0.5f},
                                     {0, -(kHeaderHeight + kFooterHeight)});
  // With a header of 360 and a footer of 560 the viewport is 920 shorter than the panel and its
  // centre lies 100 higher. On a 1920 high canvas that leaves 1000 units for the rows.
  StoreScrollView* scroll = viewport->node()->AddComponent<StoreScrollView>();
  RectTransform* content = ui::Rect("Grid", viewport->node(), ui::kTop, {}, {kColumns * kPitch, 0});
  // The pivot at the top centre makes the grid grow downwards, so offset 0 shows the first row and
  // a positive offset lifts the grid to show later ones.
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, 0});
  scroll->content = content;
  scroll->store = store;
  // Content and columns must be set before Layout below, which divides by the column count and
  // resizes the content.
  scroll->columns = kColumns;
  parts.scroll = scroll;
  // Without a ball table the panel is still built, only with an empty grid.
  const int count = balls ? static_cast<int>(balls->balls.size()) : 0;
  store->nodes.reserve(static_cast<size_t>(count));
  // Tiles are added in table order, so nodes[i] belongs to balls[i], and the same index reaches
  // ShopNodeTouched.
  for (int i = 0; i < count; ++i) store->nodes.push_back(MakeTile(content->node(), i, store, scroll));
  // 18 balls need 5 rows, or 1225 units; in a 1000 high viewport the grid can then scroll by 225.
  scroll->Layout(count, kPitch);

  Node* header = Band("Header", root, ui::kTop, kHeaderHeight);
  ui::MakeText("Title", header, ui::kBottom, {0, 80}, {700, 120}, "BALLS", 96);
  UIButton* close = ui::MakeButton("Close", header, ui::kBottom, {-420, 80}, {130, 130}, art::kIconClose);
  close->objectsToScale.front()->GetComponent<Image>()->type = ImageType::Simple;
  close->objectsToScale.front()->GetComponent<Image>()->preserveAspect = true;
  parts.closeButton = close;

  Node* footer = Band("Footer", root, ui::kBottom, kFooterHeight);
  // All the footer's buttons and the "IN USE" marker share this spot and size, so they would cover
  // each other if more than one were shown.
  const Vec2 at{0, 40};
  auto button = [footer, at](const char* name, Color color, std::string_view label, int fontSize,
                             Color labelColor = Color::White()) {
    return ui::MakeLabelledButton(name, footer, ui::kCenter, at, kButtonSize, art::kUiPanel, color, label, fontSize,
                                  labelColor);
  };
  const ui::LabelledButton watch = button("Video", kVideoButton, "WATCH", 64);
  UIButton* video = watch.button;
  // The label moves left to make room for the count on its right.
  RectTransform::Of(watch.label->node())->SetAnchoredPosition({-70, 0});
  store->videoAmmountText = ui::MakeText("Count", video->node(), ui::kCenter, {200, 0}, {160, 120}, "", 64, Color::White());
  video->objectsToScale.push_back(store->videoAmmountText->node());
  video->onClick.Add([store] { store->WatchPressed(); });
  store->videoBtnGO = video->node();

  UIButton* unvideo = button("NoVideo", kNoVideoButton, "NO VIDEO NOW", 56, Color(1, 1, 1, 0.8f)).button;
  // This button runs the same WatchPressed as the Video button, so a press here still reaches the
  // store.
  unvideo->onClick.Add([store] { store->WatchPressed(); });
  store->unvideoBtnGO = unvideo->node();

  const ui::LabelledButton buyButton = button("Buy", kCoinButton, "", 72, kDark);
  UIButton* buy = buyButton.button;
  Text* cost = buyButton.label;
  buy->soundType = UIButtonManager::ButtonSoundType::BtnBuy;
  RectTransform* costRt = RectTransform::Of(cost->node());
  // The anchors are brought to one point before the size is set, because with stretched anchors a
  // size delta is added to the parent's size.
  costRt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  costRt->SetSizeDelta({300, 160});
  // With centred pivots the right-aligned cost ends at -140 + 150 = 10 and the coin starts at 70 -
  // 48 = 22, so the gap stays 12 however many digits the price has.
  costRt->SetAnchoredPosition({-140, 0});
  cost->alignment = TextAnchor::MiddleRight;
  Image* coin = ui::MakeImage("Icon", buy->node(), ui::kCenter, {70, 0}, {96, 96}, art::kIconCoin);
  buy->objectsToScale.push_back(coin->node());
  buy->onClick.Add([store] { store->BuyPressed(); });
  store->buyBtnGO = buy->node();
  store->costAmmountText = cost;

  UIButton* select = button("Select", kSelectButton, "SELECT", 72).button;
  select->onClick.Add([store] { store->SelectPressed(); });
  store->selectBtnGO = select->node();

  // The marker of the ball in use: not a button.
  Node* selected = ui::Rect("Selected", footer, ui::kCenter, at, kButtonSize)->node();
  Image* selectedBack = ui::MakeImage("Back", selected, ui::kStretch, {}, {}, art::kUiFrame, Color(1, 1, 1, 0.6f));
  selectedBack->type = ImageType::Sliced;
  selectedBack->preserveAspect = false;
  ui::MakeText("Label", selected, ui::kStretch, {}, {}, "IN USE", 72, Color::White());
  store->selectedBtnGO = selected;

  Node* popup = BuildInstagrammPopup(store);
  UIButton* instagramm = button("Instagramm", kInstagrammButton, "GET IT FREE", 60).button;
  // The store's OpenInstagramm runs before the popup becomes visible, so anything it changes there
  // is in place when the popup appears.
  instagramm->onClick.Add([store, popup] {
    store->OpenInstagramm();
    popup->SetActive(true);
  });
  store->instagrammBtnGO = instagramm->node();
  parts.instagrammPopup = popup;

  // Everything in the footer starts hidden and is reached later through the store's pointers. All
  // six must be assigned before this loop, which uses them unchecked.
  for (Node* n : {store->videoBtnGO, store->unvideoBtnGO, store->buyBtnGO, store->selectBtnGO, store->selectedBtnGO,
                  store->instagrammBtnGO})
    n->SetActive(false);
  return parts;
}

}  // namespace zz
