// The free-coins button's two looks and the debug flip between them.
#include "screens/start/free_coins_script.h"

#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "screens/start/rewards_fixture.h"
#include "screens/widgets/ui_button.h"

namespace zz {
namespace {

// Checks that SetFreeCoins switches the button's colours, text and child nodes together, and that
// ChangeState turns one look into the other; each test builds its own button on the fixture's
// canvas.
class FreeCoinsTest : public test::RewardsFixture {};

TEST_F(FreeCoinsTest, ActiveWhileAVideoIsReadyGreyedOtherwise) {
  FreeCoinsScript* fc = BuildFreeCoinsButton(canvasNode, {0, 0});
  Frames(1);
  struct Case {
    bool active;
    int ammount;
    const char* shown;
  };
  // One button goes through all rows, so each call must undo the look before it; the second row
  // also shows that the amount is written while its text is hidden.
  for (const Case& c : {Case{true, 50, "50"}, Case{false, 50, "50"}, Case{true, 120, "120"}}) {
    SCOPED_TRACE(c.active);
    fc->SetFreeCoins(c.active, c.ammount);
    const Color tint = c.active ? fc->normalColor : fc->disableColor;
    EXPECT_EQ(fc->btn->interactable, c.active);
    EXPECT_EQ(fc->btn->autoAnim, c.active);
    EXPECT_EQ(fc->iconImg->color, tint);
    EXPECT_EQ(fc->nameText->color, tint);
    EXPECT_EQ(fc->unText->color, tint);
    EXPECT_EQ(fc->coinsAmmountText->text(), c.shown);
    EXPECT_EQ(fc->coinImg->node()->activeSelf(), c.active);
    EXPECT_EQ(fc->coinsAmmountText->node()->activeSelf(), c.active);
    // This text takes the place of the coin and the amount, so exactly one of the two groups is
    // switched on.
    EXPECT_EQ(fc->unText->node()->activeSelf(), !c.active);
  }
}

TEST_F(FreeCoinsTest, ChangeStateFlipsWithFiftyCoins) {
  FreeCoinsScript* fc = BuildFreeCoinsButton(canvasNode, {0, 0});
  // Starting from 80 proves that the flip brings its own 50 rather than keeping the last amount.
  fc->SetFreeCoins(false, 80);
  fc->ChangeState();
  EXPECT_TRUE(fc->active());
  EXPECT_TRUE(fc->btn->interactable);
  EXPECT_EQ(fc->coinsAmmountText->text(), "50");
  fc->ChangeState();
  EXPECT_FALSE(fc->active());
  EXPECT_FALSE(fc->btn->interactable);
}

}  // namespace
}  // namespace zz
