/*
 * Passes gift and chest coins to the registered start screen, or adds them to curCoins when there
 * is none.
 */
#include "screens/start/start_screen_rewards.h"

#include "persistence/data_manager.h"

namespace zz {
namespace {

void CreditDirectly(int ammount) {
  // Zero and negative amounts are dropped, so this path can only raise the total.
  if (ammount <= 0) return;
  if (DataManager* dm = DataManager::instance()) dm->curCoins += ammount;
}

}  // namespace

void StartScreenRewards::CreditGift(int ammount) {
  if (current_)
    current_->GetCoinsFromGift(ammount);
  else
    CreditDirectly(ammount);
}

void StartScreenRewards::CreditChest(int ammount) {
  if (current_)
    current_->FreeChestClaim(ammount);
  else
    CreditDirectly(ammount);
}

void StartScreenRewards::ReportChestClosed() {
  if (current_) current_->ChestClosed();
}

}  // namespace zz
