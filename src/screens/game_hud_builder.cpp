// The HUD's node tree. Canvas units on the 1080 x 1920 reference; the top row hangs from the top
// edge so tall screens keep it under the notch line the same way.
#include "engine/core/node.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "screens/game_ui_controller.h"
#include "screens/widgets/ui_build.h"

namespace zz {
namespace {

constexpr Color kTrackColor{1, 1, 1, 0.22f};
constexpr Color kProgressColor{1, 1, 1, 1};
constexpr Color kCoinBarColor{1.0f, 0.82f, 0.25f, 1};
constexpr float kFlyingCoinSize = 56;

// The HUD gets this as a function, not a node: each call makes a new coin under the parent it is
// given.
Node* FlyingCoinTemplate(Node* parent) {
  Image* coin = ui::MakeImage("FlyingCoin", parent, ui::kCenter, {}, {kFlyingCoinSize, kFlyingCoinSize},
                              art::kIconCoin);
  return coin->node();
}

// A plain band: a rounded picture cut by the fill would show its caps squeezed.
Image* HorizontalFill(std::string name, Node* parent, Vec2 size, Color color) {
  Image* fill = ui::MakeImage(std::move(name), parent, ui::kCenter, {}, size, "", color);
  // The fill amount cuts the picture while the node keeps its full size, so progress shows without
  // any resizing.
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->preserveAspect = false;
  return fill;
}

// Everything here is placed from the bar's centre, so its ends are at plus and minus half the
// span. The span and the marker's first position come from the controller, which keeps builder and
// controller on the same measures.
void BuildProgress(GameUIController* hud, Node* top) {
  const float span = GameUIController::kProgressSpan;
  Node* progress = ui::Rect("Progress", top, ui::kCenter, {0, 0}, {span, 28})->node();
  // On a stretched rect the size is added to the parent's: the track is 28 wider than the bar, 14
  // at each end, so its rounded caps lie outside the fill.
  Image* track = ui::MakeImage("Track", progress, ui::kStretch, {}, {28, 0}, art::kUiBar, kTrackColor);
  track->type = ImageType::Sliced;
  track->preserveAspect = false;
  hud->progressFillImg = HorizontalFill("Fill", progress, {span, 14}, kProgressColor);
  hud->progressCircleImg = ui::MakeImage("Marker", progress, ui::kCenter, hud->progressCirclePos, {64, 64},
                                         art::kIconProgressMarker);
  // This level at the bar's start and the next at its end, clear of the marker at either end.
  constexpr float kLabelGap = 95, kLabelWidth = 120;
  // The label's box is 120 wide and centred 95 past the bar's end, so its near edge is 35 out,
  // while the 64-wide marker reaches only 32. Aligning each text towards the bar keeps that gap
  // the same for any number of digits.
  Text* from = ui::MakeText("LevelFrom", progress, ui::kCenter, {-span / 2 - kLabelGap, 0}, {kLabelWidth, 90}, "1",
                            56);
  from->alignment = TextAnchor::MiddleRight;
  Text* to = ui::MakeText("LevelTo", progress, ui::kCenter, {span / 2 + kLabelGap, 0}, {kLabelWidth, 90}, "2", 56);
  to->alignment = TextAnchor::MiddleLeft;
  hud->levelFromText = from;
  hud->levelToText = to;
}

void BuildCoinsAll(GameUIController* hud, Node* root) {
  Node* coins = ui::Rect("CoinsAll", root, ui::kTopRight, {-190, -90}, {300, 90})->node();
  ui::MakeImage("Icon", coins, ui::kCenter, {110, 0}, {72, 72}, art::kIconCoin);
  Text* label = ui::MakeText("Count", coins, ui::kCenter, {-40, 0}, {220, 90}, "0", 64);
  // Right-aligned, so a longer count grows away from the coin: the text box ends at 70 and the
  // icon starts at 74.
  label->alignment = TextAnchor::MiddleRight;
  hud->coinsAllText = label;
}

void BuildCoinBar(GameUIController* hud, Node* root) {
  const Vec2 size{420, 36};
  Node* bar = ui::Rect("CoinsBar", root, ui::kTop, {-30, -290}, size)->node();
  hud->coinsBarTR = bar;
  Image* track = ui::MakeImage("Track", bar, ui::kStretch, {}, {}, art::kUiBar, kTrackColor);
  track->type = ImageType::Sliced;
  track->preserveAspect = false;
  // 16 less each way leaves 8 units of track showing around the fill.
  hud->coinsBarImg = HorizontalFill("Fill", bar, {size.x - 16, size.y - 16}, kCoinBarColor);
  hud->coinsBarImg->SetFillAmount(0);
  // Half the bar is 210, so this is 260: the 80-wide coin starts at 220, just past the bar's end.
  // Coin and multiplier share the spot, and the multiplier starts hidden so that they don't show
  // on top of each other.
  const Vec2 end{size.x / 2 + 50, 0};
  hud->coinsBarCoinImg = ui::MakeImage("Coin", bar, ui::kCenter, end, {80, 80}, art::kIconCoin);
  hud->coinsBarXImg = ui::MakeImage("X", bar, ui::kCenter, end, {96, 96}, art::kIconMultiplier, kCoinBarColor);
  hud->coinsBarXImg->node()->SetActive(false);
}

void BuildFirstTap(GameUIController* hud, Node* root) {
  RectTransform* rt = ui::Rect("FirstTap", root, ui::kStretch, {}, {});
  Node* tap = rt->node();
  Image* catcher = tap->AddComponent<Image>();
  // Invisible but still a press target: the button needs a picture that catches presses, and this
  // one is stretched over the whole HUD.
  catcher->color = Color::Clear();
  catcher->raycastTarget = true;
  Button* button = tap->AddComponent<Button>();
  // The bare pointer holds because this node sits under the HUD's own node. The scene links the
  // tutorial's tap button to the same method, so a first tap can come from either.
  button->onClick.Add([hud] { hud->FirstTapPressed(); });
  ui::MakeImage("Hand", tap, ui::kBottom, {0, 560}, {150, 150}, art::kIconTapHand);
  ui::MakeText("Hint", tap, ui::kBottom, {0, 400}, {900, 100}, "TAP TO PLAY", 64);
  hud->firstTapGO = tap;
  hud->firstTapButton = button;
}

}  // namespace

GameUIController* BuildGameHud(Node* canvas) {
  RectTransform* rootRt = ui::Rect("HUD", canvas, ui::kStretch, {}, {});
  Node* root = rootRt->node();
  // Added before any child is built, because the build functions store their nodes in its fields.
  // The scene reads some of them, such as firstTapGO, as soon as this function returns.
  GameUIController* hud = root->AddComponent<GameUIController>();
  hud->coinTemplate = FlyingCoinTemplate;

  Node* top = ui::Rect("Top", root, ui::kTop, {0, -190}, {1080, 120})->node();
  BuildProgress(hud, top);
  // Hung from the root, not from the top row, so the count follows the screen's right corner when
  // the canvas is wider than 1080.
  BuildCoinsAll(hud, root);
  BuildCoinBar(hud, root);
  // After the bars, since later siblings lie over earlier ones and the tap layer has to cover
  // them.
  BuildFirstTap(hud, root);

  // Last, so it lies over everything of the HUD; it never takes a press.
  Image* flash = ui::MakeImage("Flash", root, ui::kStretch, {}, {}, "");
  flash->preserveAspect = false;
  // It lies above the first-tap layer, so as a press target it would keep taps from reaching that
  // layer while shown.
  flash->raycastTarget = false;
  flash->node()->SetActive(false);
  hud->reviveFlashImg = flash;
  return hud;
}

}  // namespace zz
