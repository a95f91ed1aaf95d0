// The gift button's node tree: a disc in the theme's colour (the gift's material), the white
// gift box on it, and two labels under it. Canvas units on the 1080 x 1920 reference.

#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "presentation/art/reward_art.h"
#include "screens/start/gift_script.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"

namespace zz {

GiftScript* BuildGiftButton(Node* parent, Vec2 pos, ui::Anchor anchor) {
  UIButton* btn = ui::MakeButton("Gift", parent, anchor, pos, kGiftButtonSize, "", Color::Clear());
  Node* root = btn->node();
  GiftScript* gift = root->AddComponent<GiftScript>();
  gift->btn = btn;

  Image* disc = ui::MakeImage("Disc", root, ui::kTop, {0, -100}, {190, 190}, art::kUiCircle);
  disc->material = gift->MakeOwnMaterial();
  gift->image = ui::MakeImage("Box", root, ui::kTop, {0, -98}, {140, 140}, art::kIconGift);
  gift->nameText = ui::MakeText("Name", root, ui::kTop, {0, -228}, {300, 60}, GiftScript::kReadyName, 48);
  gift->timeText = ui::MakeText("Time", root, ui::kTop, {0, -282}, {300, 56}, GiftScript::kReadyTime, 44);
  btn->objectsToScale = {disc->node(), gift->image->node()};
  btn->onClick.Add([gift] { gift->GetGift(); });
  return gift;
}

}  // namespace zz
