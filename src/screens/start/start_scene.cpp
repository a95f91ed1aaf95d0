// The start scene's main panel and its wiring; the popups are in start_popups_builder.cpp.
#include "screens/start/start_scene.h"

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "persistence/data_manager.h"
#include "presentation/art/art_names.h"
#include "presentation/art/menu_art.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/game_scene.h"
#include "screens/scene_flow.h"
#include "screens/start/free_chest_node_script.h"
#include "screens/start/free_coins_script.h"
#include "screens/start/gift_script.h"
#include "screens/start/privacy_hider.h"
#include "screens/start/skip_node_script.h"
#include "screens/start/start_ui_controller.h"
#include "screens/store_panel.h"
#include "screens/widgets/iphone_x_fix.h"
#include "screens/widgets/popup_kit.h"
#include "screens/widgets/tr_auto_rotation.h"
#include "screens/widgets/ui_button.h"
#include "screens/widgets/ui_button_manager.h"
#include "screens/widgets/menu_palette.h"

namespace zz {
namespace {

constexpr Color kPlayColor = palette::kGo;
constexpr Color kRoundButton{1, 1, 1, 0.14f};
constexpr Color kCounterBack{0, 0, 0, 0.3f};
constexpr Color kBadge{1.0f, 0.25f, 0.3f, 1};
constexpr Color kNoticeText{1, 1, 1, 0.8f};
constexpr Color kLink{1.0f, 0.82f, 0.25f, 1};
// Thirty icons: three full bursts of ten can be in the air before TakeCoin comes round to the
// first one again.
constexpr int kCoinPoolSize = 3 * StartUIController::kMaxFlyingCoins;

// The picture takes 0.55 of the circle's side, so a 140 button carries a 77 picture, and it joins
// objectsToScale so that it scales along with the button. Pass iconOut only when the picture is
// needed later; the store button does, for ballShopIcon.
UIButton* IconButton(std::string name, Node* parent, ui::Anchor anchor, Vec2 pos, float size, std::string_view icon,
                     Image** iconOut = nullptr) {
  UIButton* b = ui::MakeButton(std::move(name), parent, anchor, pos, {size, size}, art::kUiCircle, kRoundButton);
  Image* picture = ui::MakeImage("Icon", b->node(), ui::kCenter, {}, {size * 0.55f, size * 0.55f}, icon);
  b->objectsToScale.push_back(picture->node());
  if (iconOut) *iconOut = picture;
  return b;
}

// The coin counter and the settings button stay over the main panel and the store alike.
void BuildTopBar(StartUIController* sui, Node* main) {
  Image* back = ui::MakeImage("Coins", main, ui::kTopLeft, {210, -110}, {320, 110}, art::kUiPanel, kCounterBack);
  back->type = ImageType::Sliced;
  back->preserveAspect = false;
  sui->coinAddBtn = back->node();
  // MakeCoins reads this node's local position as the landing point, and the flying coins are made
  // under the same parent. Moving the icon to another parent would send them to the wrong place.
  sui->coinAddIcon = ui::MakeImage("CoinIcon", back->node(), ui::kCenter, {-105, 0}, {86, 86}, art::kIconCoin)->node();
  Text* coins = ui::MakeText("Count", back->node(), ui::kCenter, {40, 0}, {200, 100}, "0", 64);
  coins->alignment = TextAnchor::MiddleLeft;
  sui->allCoinsText = coins;
  UIButton* settings = IconButton("SettingsButton", main, ui::kTopRight, {-110, -110}, 140, art::kIconSettings);
  settings->onClick.Add([sui] { sui->OpenSettings(); });

  // The tall layout lowers the bar under the notch.
  iPhoneXFix* fix = main->AddComponent<iPhoneXFix>();
  // Each entry holds the node, its normal position and its position in the tall layout, here 80
  // units lower (-110 to -190). The normal position repeats the one given at creation, so change
  // both together.
  fix->objects.push_back({back->node(), {210, -110}, {210, -190}});
  fix->objects.push_back({settings->node(), {-110, -110}, {-110, -190}});
}

void BuildHeader(StartUIController* sui, Node* main) {
  Node* logo = ui::Rect("Logo", main, ui::kTop, {0, -470}, {700, 420})->node();
  ui::MakeImage("Mark", logo, ui::kTop, {0, -20}, {640, 260}, art::kGameLogo);
  ui::MakeText("Title", logo, ui::kBottom, {0, 60}, {700, 150}, "ZIGZAG", 140);
  sui->mainLogoGO = logo;

  // The banner takes nearly the same place as the logo. SwitchMain shows one and hides the other:
  // the logo on a fresh launch, the banner after a level.
  Image* banner = ui::MakeImage("WordsBack", main, ui::kTop, {0, -500}, {920, 230}, art::kUiPanel);
  banner->type = ImageType::Sliced;
  banner->preserveAspect = false;
  // This is a pointer to the shared material, not a copy. The win or loss colour that SwitchMain
  // sets through wbMat reaches everything else drawn with uiWBMat.
  banner->material = &ThemeMaterials::Shared().uiWBMat;
  sui->wordsBack = banner->node();
  sui->wbMat = banner->material;
  sui->wordsBackText = ui::MakeText("Word", banner->node(), ui::kCenter, {}, {900, 200}, "", 120);
  Node* stars = ui::Rect("WordStars", banner->node(), ui::kStretch, {}, {})->node();
  for (float x : {-400.0f, 400.0f}) {
    Image* star = ui::MakeImage("Star", stars, ui::kCenter, {x, 90}, {110, 110}, art::kIconStar, kLink);
    // The sign follows the side, so the left star turns at 1.5 and the right one at -1.5,
    // mirroring each other.
    star->node()->AddComponent<TRAutoRotation>()->speed = {0, 0, x > 0 ? -1.5f : 1.5f};
  }
  // Hidden until StartSequence shows them, which it does only after a won level.
  stars->SetActive(false);
  sui->wordStars = stars;
}

void BuildPlayRow(StartUIController* sui, Node* main, PrivacyHider* hider) {
  ui::LabelledButton play =
      ui::MakeLabelledButton("Play", main, ui::kCenter, {0, -20}, {640, 260}, art::kUiPanel, kPlayColor, "PLAY", 120);
  play.button->soundType = UIButtonManager::ButtonSoundType::BtnPlay;
  // The label moves up by 34 to leave room for the level line at -72 inside the same button.
  RectTransform::Of(play.label->node())->SetAnchoredPosition({0, 34});
  sui->playBtnText = play.label;
  Text* level = ui::MakeText("Level", play.button->node(), ui::kCenter, {0, -72}, {600, 70}, "LEVEL 1", 56);
  // The level line is a separate text, so it has to be added here to scale with the rest of the
  // button.
  play.button->objectsToScale.push_back(level->node());
  sui->playLevelText = level;
  play.button->onClick.Add([sui] { sui->PlayPressed(); });

  Image* ball = nullptr;
  UIButton* store = IconButton("StoreButton", main, ui::kCenter, {-230, -330}, 190, "", &ball);
  ball->preserveAspect = true;
  sui->storeBtn = store;
  sui->ballShopIcon = ball;
  Image* badge = ui::MakeImage("Badge", store->node(), ui::kCenter, {66, 66}, {54, 54}, art::kUiCircle, kBadge);
  ui::MakeText("Mark", badge->node(), ui::kStretch, {}, {}, "!", 44);
  // The badge's active state is also read as data: SwitchMain opens the store by itself only while
  // the badge is on.
  badge->node()->SetActive(false);
  sui->storeNotifGO = badge->node();
  store->onClick.Add([sui] { sui->OpenStore(); });

  UIButton* cup = IconButton("LeaderboardButton", main, ui::kCenter, {0, -330}, 190, art::kIconCup);
  cup->onClick.Add([sui] { sui->ShowGC(); });

  UIButton* skip = IconButton("SkipButton", main, ui::kCenter, {230, -330}, 190, art::kIconSkip);
  skip->onClick.Add([sui] { sui->OpenSkip(); });
  skip->autoAnim = true;
  // SwitchMain decides after each level whether this appears, from the losses in a row.
  skip->node()->SetActive(false);
  sui->skipBtn = skip->node();

  sui->giftNode = BuildGiftButton(main, {-300, -640});
  sui->freeCoinsNode = BuildFreeCoinsButton(main, {300, -640});
  sui->freeCoinsNode->btn->onClick.Add([sui] { sui->WatchRewardAD(); });
  sui->claimNode = ui::Rect("Claim", main, ui::kCenter, {0, 120}, {10, 10})->node();

  // Play is left out of this list because pressing it is what confirms the privacy notice. The
  // list must be complete before the main panel is activated at the end of BuildStartScene.
  hider->objects = {store->node(), cup->node(), sui->giftNode->node(), sui->freeCoinsNode->node()};
}

// Builds the notice hidden and returns it for the caller to hand to the PrivacyHider. The two
// links sit 230 units either side of the ampersand, on the same line.
Node* BuildPrivacyNotice(StartUIController* sui, Node* main) {
  Node* notice = ui::Rect("PrivacyNotice", main, ui::kCenter, {0, -560}, {1000, 320})->node();
  Text* line = ui::MakeText("Text", notice, ui::kTop, {0, -40}, {1000, 130},
                            "By pressing PLAY you agree to our", 46, kNoticeText);
  line->alignment = TextAnchor::MiddleCenter;
  ui::LabelledButton terms = ui::MakeLabelledButton("Terms", notice, ui::kTop, {-230, -170}, {420, 100}, "",
                                                    Color::Clear(), "TERMS OF USE", 46, kLink);
  terms.button->onClick.Add([sui] { sui->TermsPressed(); });
  ui::MakeText("And", notice, ui::kTop, {0, -170}, {60, 100}, "&", 46, kNoticeText);
  ui::LabelledButton privacy = ui::MakeLabelledButton("Privacy", notice, ui::kTop, {230, -170}, {420, 100}, "",
                                                      Color::Clear(), "PRIVACY POLICY", 46, kLink);
  privacy.button->onClick.Add([sui] { sui->PrivacyPressed(); });
  notice->SetActive(false);
  return notice;
}

// Makes all the coin icons up front, so a burst only switches existing nodes on and off. It needs
// coinAddBtn, so BuildTopBar must have run before it.
void BuildCoinPool(StartUIController* sui) {
  sui->coinPool.reserve(kCoinPoolSize);
  for (int i = 0; i < kCoinPoolSize; ++i) {
    Image* coin = ui::MakeImage("FlyingCoin", sui->coinAddBtn, ui::kCenter, {}, {70, 70}, art::kIconCoin);
    coin->node()->SetActive(false);
    sui->coinPool.push_back(coin->node());
  }
}

}  // namespace

// Builds the whole tree under one root while the main panel and the controller are inactive, fills
// in the controller's references, then activates both. A new reference that Awake or Start reads
// has to be set before those last two calls.
StartUIController* BuildStartScene(Scene& /*scene*/, const GameSceneContent& content) {
  Node* root = Node::Create("Start");
  EnsureSceneTheme(root, content.balls);
  // A manager that already exists is kept, so there is no second one.
  if (!UIButtonManager::instance) root->AddComponent<UIButtonManager>();
  Camera* camera = Node::Create("MainCamera", root)->AddComponent<Camera>();
  camera->backgroundColor = ColorManager::kBackgroundTopColor;

  Canvas* canvas = ui::MakeCanvas("Canvas", sort_order::kScene, root);
  Image* background = ui::MakeImage("Background", canvas->node(), ui::kStretch, {}, {}, {});
  background->preserveAspect = false;
  background->material = &ThemeMaterials::Shared().uiBGMat;

  // The controller comes after the nodes it reads at its creation.
  Node* controllerNode = Node::Create("StartUIController", root);
  // Kept inactive while its fields are filled in, so that its start-up code does not meet null
  // references.
  controllerNode->SetActive(false);
  StartUIController* sui = controllerNode->AddComponent<StartUIController>();
  sui->balls = content.balls;
  sui->settingsIcons = {art::kSettingsIcons[0], art::kSettingsIcons[1], art::kSettingsIcons[2],
                        art::kSettingsIcons[3], art::kSettingsIcons[4], art::kSettingsIcons[5],
                        art::kSettingsIcons[6], art::kSettingsIcons[7]};

  StorePanelParts store = BuildStorePanel(canvas->node(), content.balls);
  sui->storeNode = store.store;
  // Closing goes through the controller, not just the panel, because CloseStore also brings the
  // main panel back and refreshes the gift and the store button.
  store.closeButton->onClick.Add([sui] { sui->CloseStore(); });

  Node* main = ui::Rect("Main", canvas->node(), ui::kStretch, {}, {})->node();
  main->SetActive(false);  // the privacy guard looks when it is shown
  sui->mainNiode = main;
  PrivacyHider* hider = main->AddComponent<PrivacyHider>();
  // The bar gets its own rect beside the main panel, not inside it. OpenStore hides the main
  // panel, and the counter must stay visible there. It is also created after both panels, which
  // puts it later among the canvas's children.
  BuildTopBar(sui, ui::Rect("TopBar", canvas->node(), ui::kStretch, {}, {})->node());
  BuildHeader(sui, main);
  BuildPlayRow(sui, main, hider);
  // The hider needs the notice as well as its object list before the main panel is shown.
  hider->privacy = BuildPrivacyNotice(sui, main);
  BuildCoinPool(sui);

  sui->settingsNode = start_scene::BuildSettingsPanel(sui);
  sui->infoPopupNode = start_scene::BuildInfoPopup(sui);
  sui->skipNode = BuildSkipPanel();
  sui->freeChestNode = BuildFreeChestPopup();
  // The main panel goes first, so the hider has its notice and list, and the controller then wakes
  // with the panel already active.
  main->SetActive(true);
  controllerNode->SetActive(true);
  return sui;
}

}  // namespace zz
