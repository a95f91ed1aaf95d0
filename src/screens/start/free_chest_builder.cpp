// The free chest popup's node tree, from the popup kit: its own canvas over the menu, a dimmed
// backdrop that closes the popup when pressed, a panel that pops open with the title and a close
// button, the chest with its prize preview, the prize
// display with its rays, and the opening buttons. Canvas units on the 1080 x 1920 reference.
#include "engine/core/node.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "presentation/art/reward_art.h"
#include "screens/start/free_chest_node_script.h"
#include "screens/start/start_screen_rewards.h"
#include "screens/widgets/popup_kit.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "screens/widgets/ui_button_manager.h"
#include "screens/widgets/menu_palette.h"

namespace zz {
namespace {

constexpr Color kOpenButton = palette::kGo;
constexpr Color kGoldText{1.0f, 0.86f, 0.35f, 1};
constexpr Vec2 kPanelSize{900, 1180};
constexpr Vec2 kButtonSize{560, 150};

UIButton* OpeningButton(std::string name, Node* panel, std::string_view label) {
  return ui::MakeLabelledButton(std::move(name), panel, ui::kBottom, {0, 170}, kButtonSize, art::kUiPanel,
                                kOpenButton, label, 64)
      .button;
}

}  // namespace

FreeChestNodeScript* BuildFreeChestPopup(Node* parent) {
  ui::PopupLook look;
  look.panelPos = {0, 40};
  const ui::Popup popup = ui::MakePopup("FreeChestPopup", kPanelSize, look, parent);
  Node* root = popup.root;
  Node* panel = popup.panel;
  if (!UIButtonManager::instance) root->AddComponent<UIButtonManager>();
  FreeChestNodeScript* chest = root->AddComponent<FreeChestNodeScript>();

  chest->closerBTN = popup.backdrop->node()->AddComponent<Button>();
  chest->closerBTN->onClick.Add([chest] { chest->Close(); });
  ui::MakeText("Title", panel, ui::kTop, {0, -120}, {800, 120}, "FREE CHEST", 88);

  UIButton* close = ui::MakeButton("Close", panel, ui::kTopRight, {-80, -80}, {110, 110}, art::kUiCircle,
                                   Color(1, 1, 1, 0.15f));
  Image* cross = ui::MakeImage("Cross", close->node(), ui::kCenter, {}, {64, 64}, art::kIconClose);
  close->objectsToScale.push_back(cross->node());
  close->onClick.Add([chest] { chest->Close(); });
  chest->closeBtn = close;

  // The prize display: rays, a big coin and the amount, where the chest stood.
  Node* prize = ui::Rect("Prize", panel, ui::kCenter, {0, 60}, {600, 600})->node();
  ui::MakeImage("Rays", prize, ui::kStretch, {}, {}, art::kChestRays);
  ui::MakeImage("Coin", prize, ui::kCenter, {0, 80}, {220, 220}, art::kIconCoin);
  chest->coinsAmmountBigText = ui::MakeText("Ammount", prize, ui::kCenter, {0, -140}, {500, 150}, "", 130, kGoldText);
  chest->chestCoinsGO = prize;

  Node* chestNode = ui::Rect("Chest", panel, ui::kCenter, {0, 70}, {600, 570})->node();
  chest->chestImg = chestNode->AddComponent<Image>();
  chest->chestImg->raycastTarget = false;
  for (int i = 0; i < art::kChestFrameCount; ++i) chest->chestSpr.push_back(ui::FindSprite(art::ChestFrameName(i)));

  // The preview under the closed chest: "+75" and a coin.
  Node* preview = ui::Rect("Preview", panel, ui::kCenter, {0, -280}, {400, 110})->node();
  chest->coinsAmmountSmallText = ui::MakeText("Ammount", preview, ui::kCenter, {-40, 0}, {260, 110}, "", 84, kGoldText);
  chest->coinsAmmountSmallText->alignment = TextAnchor::MiddleRight;
  ui::MakeImage("Coin", preview, ui::kCenter, {130, 0}, {90, 90}, art::kIconCoin);
  chest->chestAddGO = preview;

  UIButton* open = OpeningButton("Open", panel, "OPEN");
  open->onClick.Add([chest] { chest->OpenChest(); });
  chest->openBtnGO = open->node();

  UIButton* video = OpeningButton("Video", panel, "OPEN");
  RectTransform::Of(video->node()->Find("Label"))->SetAnchoredPosition({50, 0});
  Image* sign = ui::MakeImage("Sign", video->node(), ui::kCenter, {-130, 0}, {100, 76}, art::kIconVideo);
  video->objectsToScale.push_back(sign->node());
  video->onClick.Add([chest] { chest->WatchVideo(); });
  chest->videoBtnGO = video->node();

  UIButton* claim = OpeningButton("Claim", panel, "CLAIM");
  claim->onClick.Add([chest] {
    chest->ClaimChest();
    StartScreenRewards::ReportChestClosed();
  });
  chest->claimBtnGO = claim->node();
  claim->node()->SetActive(false);
  return chest;
}

}  // namespace zz
