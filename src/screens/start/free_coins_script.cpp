/*
 * Switches the button between its two looks in one call, so that tint, pulse, presses and the
 * swapped labels cannot disagree.
 */
#include "screens/start/free_coins_script.h"

#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "screens/widgets/ui_button.h"

#include <charconv>

namespace zz {

void FreeCoinsScript::SetFreeCoins(bool active, int ammount) {
  active_ = active;
  if (btn) {
    // Set ahead of RefreshButton, so that the refresh runs with the new value.
    btn->autoAnim = active;
    btn->RefreshButton();
    btn->interactable = active;
  }
  const Color tint = active ? normalColor : disableColor;
  if (iconImg) iconImg->color = tint;
  if (nameText) nameText->color = tint;
  if (unText) unText->color = tint;
  // The amount is written even while inactive, when its label is hidden just below.
  if (coinsAmmountText) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, ammount).ptr;
    coinsAmmountText->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  if (coinImg) coinImg->node()->SetActive(active);
  if (coinsAmmountText) coinsAmmountText->node()->SetActive(active);
  // Takes the place of the coin and amount.
  if (unText) unText->node()->SetActive(!active);
}

void FreeCoinsScript::ChangeState() { SetFreeCoins(!active_, kDebugAmmount); }

}  // namespace zz
