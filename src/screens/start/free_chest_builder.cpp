// The free chest popup's node tree: a dimmed screen that closes the popup when pressed, a panel
// that pops open with the title and a close button, the chest with its prize preview, the prize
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
#include "screens/widgets/pop_up_helper.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "screens/widgets/ui_button_manager.h"

namespace zz {
namespace {

constexpr Color kDim{0, 0, 0, 0.72f};
constexpr Color kPanel{0.13f, 0.15f, 0.27f, 1};
constexpr Color kOpenButton{0.31f, 0.78f, 0.47f, 1};
constexpr Color kGoldText{1.0f, 0.86f, 0.35f, 1};
constexpr Vec2 kButtonSize{560, 150};

UIButton* LabeledButton(std::string name, Node* parent, Vec2 pos, Color color, std::string_view label) {
  UIButton* b = ui::MakeButton(std::move(name), parent, ui::kBottom, pos, kButtonSize, art::kUiPanel, color);
  Text* text = ui::MakeText("Label", b->node(), ui::kStretch, {}, {}, label, 64);
  b->objectsToScale.push_back(text->node());
  return b;
}

}  // namespace

FreeChestNodeScript* BuildFreeChestPopup(Node* canvas) {
  Node* root = ui::Rect("FreeChestPopup", canvas, ui::kStretch, {}, {})->node();
  root->SetActive(false);
  if (!UIButtonManager::instance) root->AddComponent<UIButtonManager>();
  FreeChestNodeScript* chest = root->AddComponent<FreeChestNodeScript>();

  Image* dim = ui::MakeImage("Dim", root, ui::kStretch, {}, {}, "", kDim);
  dim->preserveAspect = false;
  dim->raycastTarget = true;  // the menu under the popup takes no press
  chest->closerBTN = dim->node()->AddComponent<Button>();
  chest->closerBTN->onClick.Add([chest] { chest->Close(); });

  Node* panel = ui::Rect("Panel", root, ui::kCenter, {0, 40}, {900, 1180})->node();
  panel->AddComponent<PopUpHelper>()->withSound = true;
  Image* back = ui::MakeImage("Back", panel, ui::kStretch, {}, {}, art::kUiPanel, kPanel);
  back->type = ImageType::Sliced;
  back->preserveAspect = false;
  back->raycastTarget = true;  // presses on the panel do not reach the backdrop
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
  ui::MakeImage("Coin", prize, ui::kCenter, {0, 60}, {220, 220}, art::kIconCoin);
  chest->coinsAmmountBigText = ui::MakeText("Ammount", prize, ui::kCenter, {0, -130}, {500, 150}, "", 130, kGoldText);
  chest->chestCoinsGO = prize;

  Node* chestNode = ui::Rect("Chest", panel, ui::kCenter, {0, 60}, {440, 420})->node();
  chest->chestImg = chestNode->AddComponent<Image>();
  chest->chestImg->raycastTarget = false;
  for (int i = 0; i < art::kChestFrameCount; ++i) chest->chestSpr.push_back(ui::FindSprite(art::ChestFrameName(i)));

  // The preview under the closed chest: "+75" and a coin.
  Node* preview = ui::Rect("Preview", panel, ui::kCenter, {0, -220}, {400, 110})->node();
  chest->coinsAmmountSmallText = ui::MakeText("Ammount", preview, ui::kCenter, {-40, 0}, {260, 110}, "", 84, kGoldText);
  chest->coinsAmmountSmallText->alignment = TextAnchor::MiddleRight;
  ui::MakeImage("Coin", preview, ui::kCenter, {130, 0}, {90, 90}, art::kIconCoin);
  chest->chestAddGO = preview;

  UIButton* open = LabeledButton("Open", panel, {0, 170}, kOpenButton, "OPEN");
  open->onClick.Add([chest] { chest->OpenChest(); });
  chest->openBtnGO = open->node();

  UIButton* video = LabeledButton("Video", panel, {0, 170}, kOpenButton, "OPEN");
  RectTransform::Of(video->node()->Find("Label"))->SetAnchoredPosition({50, 0});
  Image* sign = ui::MakeImage("Sign", video->node(), ui::kCenter, {-130, 0}, {100, 76}, art::kIconVideo);
  video->objectsToScale.push_back(sign->node());
  video->onClick.Add([chest] { chest->WatchVideo(); });
  chest->videoBtnGO = video->node();

  UIButton* claim = LabeledButton("Claim", panel, {0, 170}, kOpenButton, "CLAIM");
  claim->onClick.Add([chest] {
    chest->ClaimChest();
    StartScreenRewards::ReportChestClosed();
  });
  chest->claimBtnGO = claim->node();
  claim->node()->SetActive(false);
  return chest;
}

}  // namespace zz
