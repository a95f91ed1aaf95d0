// The free-coins button's node tree: a disc with the video sign, "FREE" under it, and the coin
// with the amount, or "NO VIDEO" in their place. Canvas units on the 1080 x 1920 reference.
#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "presentation/art/reward_art.h"
#include "screens/start/free_coins_script.h"
#include "screens/widgets/ui_button.h"
#include "screens/widgets/menu_palette.h"

namespace zz {
namespace {
constexpr Color kDisc = palette::kGo;
}  // namespace

FreeCoinsScript* BuildFreeCoinsButton(Node* parent, Vec2 pos, ui::Anchor anchor) {
  UIButton* btn = ui::MakeButton("FreeCoins", parent, anchor, pos, kFreeCoinsButtonSize, "", Color::Clear());
  Node* root = btn->node();
  FreeCoinsScript* fc = root->AddComponent<FreeCoinsScript>();
  fc->btn = btn;
  fc->iconImg = ui::MakeImage("Disc", root, ui::kTop, {0, -100}, {190, 190}, art::kUiCircle, kDisc);
  Image* video = ui::MakeImage("Video", fc->iconImg->node(), ui::kCenter, {0, 0}, {110, 84}, art::kIconVideo);
  fc->nameText = ui::MakeText("Name", root, ui::kTop, {0, -228}, {300, 60}, "FREE", 48);
  Node* row = ui::Rect("Amount", root, ui::kTop, {0, -282}, {280, 56})->node();
  fc->coinImg = ui::MakeImage("Coin", row, ui::kCenter, {-56, 0}, {52, 52}, art::kIconCoin);
  fc->coinsAmmountText = ui::MakeText("Ammount", row, ui::kCenter, {34, 0}, {130, 56}, "50", 44);
  fc->unText = ui::MakeText("NoVideo", root, ui::kTop, {0, -282}, {300, 56}, "NO VIDEO", 40);
  btn->objectsToScale = {fc->iconImg->node(), video->node()};
  fc->SetFreeCoins(false, 0);
  return fc;
}

}  // namespace zz
