// The continue popup's node tree: a dimmed screen, a panel that pops open, the countdown ring
// and the buttons stacked by a vertical layout group. Canvas units on the 1080 x 1920 reference.
#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "engine/render/ui/vertical_layout_group.h"
#include "persistence/data_manager.h"
#include "presentation/art/art_names.h"
#include "screens/continue_controller.h"
#include "services/ads_mediation_manager.h"
#include "screens/widgets/pop_up_helper.h"
#include "screens/widgets/popup_kit.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "screens/widgets/ui_button_manager.h"
#include "screens/widgets/menu_palette.h"

namespace zz {
namespace {

constexpr Color kDim{0, 0, 0, 0.72f};
constexpr Color kPanel{0.13f, 0.15f, 0.27f, 1};
constexpr Color kRingTrack = palette::kRingTrack;
constexpr Color kVideoButton = palette::kGo;
constexpr Color kCoinButton = palette::kCoin;
constexpr Color kDark = palette::kDarkText;
constexpr Vec2 kButtonSize{640, 160};

// A button of the offer, labelled.
UIButton* LabeledButton(std::string name, Node* parent, Vec2 size, std::string_view sprite, Color color,
                        std::string_view label, int fontSize, Color labelColor, Text** labelOut = nullptr) {
  const ui::LabelledButton b =
      ui::MakeLabelledButton(std::move(name), parent, ui::kTop, {}, size, sprite, color, label, fontSize, labelColor);
  if (labelOut) *labelOut = b.label;
  return b.button;
}

}  // namespace

ContinueController* BuildContinuePopup(Node* canvas) {
  RectTransform* rootRt = ui::Rect("ContinuePopup", canvas, ui::kStretch, {}, {});
  Node* root = rootRt->node();
  root->SetActive(false);  // set up when the first death shows it
  if (!UIButtonManager::instance) root->AddComponent<UIButtonManager>();
  ContinueController* cc = root->AddComponent<ContinueController>();
  // The offer asks whether a video is ready when it first shows: the ad manager must be up and
  // loading from the scene's start, not from the death.
  AdsMediationManager::Instance();

  ui::MakeBackdrop(root, kDim);  // the play field under the offer takes no press

  Node* panel = ui::Rect("Panel", root, ui::kCenter, {0, 60}, {900, 1150})->node();
  panel->AddComponent<PopUpHelper>()->withSound = true;
  Image* back = ui::MakeImage("Back", panel, ui::kStretch, {}, {}, art::kUiPanel, kPanel);
  back->type = ImageType::Sliced;
  back->preserveAspect = false;
  back->raycastTarget = true;
  ui::MakeText("Title", panel, ui::kTop, {0, -130}, {800, 120}, "CONTINUE?", 96);

  Node* ring = ui::Rect("Ring", panel, ui::kTop, {0, -390}, {300, 300})->node();
  ui::MakeImage("Track", ring, ui::kStretch, {}, {}, art::kIconCountdownRing, kRingTrack);
  Image* closer = ui::MakeImage("Closer", ring, ui::kStretch, {}, {}, art::kIconCountdownRing);
  closer->type = ImageType::Filled;
  closer->fillMethod = FillMethod::Radial360;
  closer->fillOrigin = 2;  // drains from the top
  closer->fillClockwise = false;
  // The player's own ball in the ring; the first one when the stored skin has no picture.
  Image* ball = ui::MakeImage("Ball", ring, ui::kCenter, {}, {150, 150}, "");
  const int skin = DataManager::instance() ? static_cast<int>(DataManager::instance()->curSkin) : 0;
  ball->sprite = ui::FindSprite(art::BallPictureName(skin));
  if (!ball->sprite) ball->sprite = ui::FindSprite(art::BallPictureName(0));
  cc->closerImage = closer;

  RectTransform* buttonsRt = ui::Rect("Buttons", panel, ui::kTop, {0, -850}, {700, 520});
  VerticalLayoutGroup* vlg = buttonsRt->node()->AddComponent<VerticalLayoutGroup>();
  vlg->spacing = 36;
  vlg->childAlignment = TextAnchor::UpperCenter;
  cc->vlg = vlg;

  UIButton* watch = LabeledButton("Watch", buttonsRt->node(), kButtonSize, art::kUiPanel, kVideoButton,
                                  "FREE REVIVE", 64, Color::White());
  watch->onClick.Add([cc] { cc->WatchAD(); });
  cc->watchBtnGO = watch->node();

  Text* cost = nullptr;
  UIButton* coins = LabeledButton("Coins", buttonsRt->node(), kButtonSize, art::kUiPanel, kCoinButton, "50",
                                  72, kDark, &cost);
  coins->soundType = UIButtonManager::ButtonSoundType::BtnBuy;
  // The price and the coin side by side in the middle of the button.
  RectTransform* costRt = RectTransform::Of(cost->node());
  costRt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  costRt->SetSizeDelta({300, 160});
  costRt->SetAnchoredPosition({-140, 0});
  cost->alignment = TextAnchor::MiddleRight;
  Image* icon = ui::MakeImage("Icon", coins->node(), ui::kCenter, {70, 0}, {96, 96}, art::kIconCoin);
  coins->objectsToScale.push_back(icon->node());
  Text* notEnough = ui::MakeText("NotEnough", coins->node(), ui::kStretch, {}, {},
                                 ContinueController::kNotEnoughCoins, 56, kDark);
  coins->objectsToScale.push_back(notEnough->node());
  notEnough->node()->SetActive(false);
  coins->onClick.Add([cc] { cc->Buy(); });
  cc->coinsGO = coins->node();
  cc->coinsImage = coins->objectsToScale.front()->GetComponent<Image>();  // its picture
  cc->coinsIcon = icon;
  cc->continueCostText = cost;
  cc->notEnoughText = notEnough;

  UIButton* decline = LabeledButton("NoThanks", buttonsRt->node(), {640, 110}, "", Color::Clear(),
                                    "NO, THANKS", 56, Color(1, 1, 1, 0.75f));
  decline->onClick.Add([cc] { cc->ClosePressed(); });
  cc->noTnxGO = decline->node();

  // Last, so it lies over the buttons: a clear screen-wide target with no button, so a press
  // that begins on it reaches nothing, not even when it is let go after the guard is gone.
  Image* guard = ui::MakeImage("PressGuard", root, ui::kStretch, {}, {}, "", Color::Clear());
  guard->preserveAspect = false;
  guard->raycastTarget = true;
  guard->node()->SetActive(false);
  cc->pressGuardGO = guard->node();
  return cc;
}

}  // namespace zz
