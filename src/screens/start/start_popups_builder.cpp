// The start screen's popups: the settings panel with its five switches and the buttons that
// leave the game, the info popup, and the skip offer. Each is hidden on its own popup canvas.
#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "engine/render/ui/vertical_layout_group.h"
#include "presentation/art/art_names.h"
#include "presentation/art/menu_art.h"
#include "presentation/art/reward_art.h"
#include "screens/cloud_progress_node_script.h"
#include "screens/cloud_progress_panel.h"
#include "screens/start/skip_node_script.h"
#include "screens/start/start_scene.h"
#include "screens/start/start_ui_controller.h"
#include "screens/widgets/popup_kit.h"
#include "screens/widgets/ui_button.h"
#include "screens/widgets/ui_button_manager.h"
#include "screens/widgets/menu_palette.h"

namespace zz {
namespace {

// The colours written out here are white at low alpha, so the background shows through; the others
// come from the shared palette.
constexpr Color kSwitchBack{1, 1, 1, 0.12f};
constexpr Color kButton{1, 1, 1, 0.16f};
constexpr Color kGreen = palette::kGo;
constexpr Color kGold = palette::kCoin;
constexpr Color kDark = palette::kDarkText;
constexpr Color kDim{1, 1, 1, 0.6f};
constexpr Color kDebug{1, 1, 1, 0.35f};
constexpr Color kRingTrack = palette::kRingTrack;

// Adds the corner close button and leaves its click to the caller.
UIButton* CloseButton(Node* panel) {
  UIButton* close = ui::MakeButton("Close", panel, ui::kTopRight, {-80, -80}, {110, 110}, art::kIconClose);
  // The child is found by name and used without a check, so the name must match the one MakeButton
  // gives its picture.
  Image* picture = close->node()->Find("Picture")->GetComponent<Image>();
  picture->type = ImageType::Simple;
  // Keeps the icon's own proportions inside the square button.
  picture->preserveAspect = true;
  return close;
}

// A switch: a round picture with its icon and its name under it.
UIButton* Switch(std::string name, Node* panel, Vec2 pos, std::string_view label, Image** icon) {
  UIButton* b = ui::MakeButton(std::move(name), panel, ui::kCenter, pos, {200, 200}, art::kUiCircle, kSwitchBack);
  // The caller gets this image through `icon`, which is how the controller reaches each switch's
  // picture later.
  Image* picture = ui::MakeImage("Icon", b->node(), ui::kCenter, {}, {110, 110}, "");
  // Appended, so that anything MakeButton already listed keeps scaling along with the icon.
  b->objectsToScale.push_back(picture->node());
  // The name box is 360 units wide under a 200-unit button, which leaves room for long names.
  ui::MakeText("Name", b->node(), ui::kBottom, {0, -45}, {360, 60}, label, 42, kDim);
  *icon = picture;
  return b;
}

}  // namespace

namespace start_scene {

// Builds the panel and fills the controller's references on the way. The click handlers keep the
// bare `sui` pointer, so the controller must live as long as these buttons can be pressed.
Node* BuildSettingsPanel(StartUIController* sui) {
  ui::Popup p = ui::MakePopup("Settings", {940, 1170});
  // The controller gets the inner panel here, while the function returns the popup's root.
  sui->settingsBG = p.panel;
  ui::MakeText("Title", p.panel, ui::kTop, {0, -110}, {800, 120}, "SETTINGS", 90);
  CloseButton(p.panel)->onClick.Add([sui] { sui->CloseSettings(); });

  // Three switches 290 units apart leave gaps of 90 between their 200-unit pictures. Each call
  // stores the icon in the controller before the click is bound.
  Switch("Sound", p.panel, {-290, 300}, "SOUND", &sui->soundIcon)->onClick.Add([sui] { sui->SoundPressed(); });
  Switch("Music", p.panel, {0, 300}, "MUSIC", &sui->musicIcon)->onClick.Add([sui] { sui->MusicPressed(); });
  Switch("Flashes", p.panel, {290, 300}, "FLASHES", &sui->flashIcon)->onClick.Add([sui] { sui->FlashPressed(); });
  // The second row has two switches 400 units apart, so their 360-unit name boxes do not overlap.
  Switch("Notifications", p.panel, {-200, 30}, "NOTIFICATIONS", &sui->notifIcon)->onClick.Add([sui] {
    sui->NotifPressed();
  });
  Switch("Vibration", p.panel, {200, 30}, "VIBRATION", &sui->vibrateIcon)->onClick.Add([sui] {
    sui->VibroPressed();
  });

  // Two buttons 360 wide, centred at -200 and 200, leave a gap of 40 and together span 760, the
  // width of the long button below them.
  ui::LabelledButton rate = ui::MakeLabelledButton("Rate", p.panel, ui::kCenter, {-200, -240}, {360, 110},
                                                   art::kUiPanel, kButton, "RATE US", 48);
  rate.button->onClick.Add([sui] { sui->RatePressed(); });
  ui::LabelledButton info = ui::MakeLabelledButton("Info", p.panel, ui::kCenter, {200, -240}, {360, 110},
                                                   art::kUiPanel, kButton, "HOW TO PLAY", 48);
  info.button->onClick.Add([sui] {
    // The rules text is passed with the call, so the one info popup can serve other messages too.
    sui->OpenInfoPopupNode("Tap to jump. Bounce up the walls, pick up coins and reach the finish line before the "
                           "lava does.");
  });
  ui::LabelledButton terms = ui::MakeLabelledButton("TermsAndPrivacy", p.panel, ui::kCenter, {0, -373}, {760, 110},
                                                    art::kUiPanel, kButton, "TERMS & PRIVACY", 48);
  terms.button->onClick.Add([sui] { sui->TermsAndPrivacyPressed(); });
  sui->termsAndPrivacyButton = terms.button->node();
  // The cloud progress: offered only once the player has chosen a folder for the cloud copy
  // (the layout shows its button then, under the terms).
  ui::LabelledButton progress = ui::MakeLabelledButton("CloudProgress", p.panel, ui::kCenter, {0, -373}, {760, 110},
                                                       art::kUiPanel, kButton, "CLOUD PROGRESS", 48);
  // Built at the same spot as the terms button; the controller holds both nodes so that they can
  // be moved apart or hidden.
  sui->progressButton = progress.button->node();
  // sui->balls is read at this moment, so it has to be set before the settings panel is built.
  CloudProgressNodeScript* cloud = BuildCloudProgressPanel(nullptr, sui->balls);
  // Opens the cloud panel directly, without passing through the controller.
  progress.button->onClick.Add([cloud] { cloud->node()->SetActive(true); });
  sui->cloudProgress = cloud;

  // The debug pair has a clear background and labels at 35% alpha, to stay faint at the foot of
  // the panel.
  ui::LabelledButton debug = ui::MakeLabelledButton("Debug", p.panel, ui::kBottom, {-150, 60}, {260, 70}, "",
                                                    Color::Clear(), "DEBUG", 34, kDebug);
  debug.button->onClick.Add([sui] { sui->DebugPopup(); });
  ui::LabelledButton debug2 = ui::MakeLabelledButton("Debug2", p.panel, ui::kBottom, {150, 60}, {260, 70}, "",
                                                     Color::Clear(), "DEBUG 2", 34, kDebug);
  debug2.button->onClick.Add([sui] { sui->DebugPopup2(); });
  // The root is what callers show and hide, as it carries the whole popup.
  return p.root;
}

Node* BuildInfoPopup(StartUIController* sui) {
  // Ten above kPopup, so the message lies over a popup at that order, such as one it was opened
  // from.
  ui::Popup p = ui::MakePopup("InfoPopup", {860, 640}, {.sortingOrder = sort_order::kPopup + 10});
  // The box stays within the 860-unit panel width and sits above centre, clear of the OK button.
  Text* message = ui::MakeText("Message", p.panel, ui::kCenter, {0, 70}, {760, 360}, "", 56);
  message->alignment = TextAnchor::MiddleCenter;
  ui::LabelledButton ok =
      ui::MakeLabelledButton("Ok", p.panel, ui::kBottom, {0, 130}, {420, 140}, art::kUiPanel, kGreen, "OK", 64);
  ok.button->onClick.Add([sui] { sui->CloseInfoPopupNode(); });
  return p.root;
}

}  // namespace start_scene

SkipNodeScript* BuildSkipPanel() {
  ui::Popup p = ui::MakePopup("SkipPanel", {900, 1100});
  // The script sits on the root, so showing the root runs its OnEnable, and hiding the script's
  // own node hides the whole popup. Its references are filled below while the popup is still
  // hidden.
  SkipNodeScript* skip = p.root->AddComponent<SkipNodeScript>();
  ui::MakeText("Title", p.panel, ui::kTop, {0, -130}, {800, 120}, "SKIP LEVEL?", 90);

  Node* ring = ui::Rect("Ring", p.panel, ui::kTop, {0, -390}, {280, 280})->node();
  // The track uses the same art and is made before the closer, so it lies beneath and shows
  // wherever the ring has drained.
  ui::MakeImage("Track", ring, ui::kStretch, {}, {}, art::kIconCountdownRing, kRingTrack);
  Image* closer = ui::MakeImage("Closer", ring, ui::kStretch, {}, {}, art::kIconCountdownRing);
  // The countdown works through the fill amount, which needs the Filled type to be seen.
  closer->type = ImageType::Filled;
  closer->fillMethod = FillMethod::Radial360;
  closer->fillOrigin = 2;  // drains from the top
  // The fill runs anticlockwise from the top, so the gap opens clockwise: at 0.75 the quarter from
  // twelve to three o'clock is empty.
  closer->fillClockwise = false;
  ui::MakeImage("Icon", ring, ui::kCenter, {}, {130, 130}, art::kIconSkip);
  skip->closer = closer;

  // The three buttons need 150 + 150 + 100 and two gaps of 36, 472 in all, which fits the 480
  // height. Without the video button the other two need 286.
  RectTransform* buttons = ui::Rect("Buttons", p.panel, ui::kTop, {0, -830}, {700, 480});
  VerticalLayoutGroup* vlg = buttons->node()->AddComponent<VerticalLayoutGroup>();
  vlg->spacing = 36;
  // Packed from the top, so a hidden video button leaves its spare room at the bottom.
  vlg->childAlignment = TextAnchor::UpperCenter;
  skip->vlg = vlg;

  // The layout group places the buttons, so no positions are given; the order they are made in is
  // their order from top to bottom.
  ui::LabelledButton watch = ui::MakeLabelledButton("Watch", buttons->node(), ui::kTop, {}, {640, 150}, art::kUiPanel,
                                                    kGreen, "FREE SKIP", 64);
  watch.button->onClick.Add([skip] { skip->WatchSkip(); });
  // Kept so that the script can hide the button when no rewarded video is available.
  skip->watchBtnGO = watch.button->node();

  // The 50 is a first text; OnEnable writes the real price over it at each showing.
  ui::LabelledButton coins =
      ui::MakeLabelledButton("Coins", buttons->node(), ui::kTop, {}, {640, 150}, art::kUiPanel, kGold, "50", 72, kDark);
  coins.button->soundType = UIButtonManager::ButtonSoundType::BtnBuy;
  // The label gets a box of its own left of the coin, with its text aligned right. With a centred
  // pivot it spans -290 to 10 and the coin 25 to 115, so longer prices grow leftwards, away from
  // the coin.
  RectTransform* costRt = RectTransform::Of(coins.label->node());
  costRt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  costRt->SetSizeDelta({300, 150});
  costRt->SetAnchoredPosition({-140, 0});
  coins.label->alignment = TextAnchor::MiddleRight;
  Image* icon = ui::MakeImage("Icon", coins.button->node(), ui::kCenter, {70, 0}, {90, 90}, art::kIconCoin);
  // The coin is a separate picture and would otherwise stay still while the button scales.
  coins.button->objectsToScale.push_back(icon->node());
  coins.button->onClick.Add([skip] { skip->BuySkip(); });
  skip->skipCostText = coins.label;

  ui::LabelledButton decline = ui::MakeLabelledButton("NoThanks", buttons->node(), ui::kTop, {}, {640, 100}, "",
                                                      Color::Clear(), "NO, THANKS", 52, kDim);
  Node* root = p.root;
  // Declining costs nothing and leaves the level alone; hiding the root runs the script's
  // OnDisable, which stops the ring.
  decline.button->onClick.Add([root] { root->SetActive(false); });
  return skip;
}

}  // namespace zz
