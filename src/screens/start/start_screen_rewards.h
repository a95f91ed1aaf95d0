// StartScreenRewards: what the gift, the free chest and the free-coins button ask of the start
// screen: crediting their coins (with the count-up and the coin flight) and learning that the
// chest popup has closed. The start screen's controller registers itself as `current` while it
// lives; without one (a widget shown on its own), the coins go straight into the player's
// total, so a collected gift or a claimed chest is never lost.
//
//   class StartUIController : public Component, public StartScreenRewards { ... };
//   StartScreenRewards::Register(this);  ...  StartScreenRewards::Unregister(this);
//   StartScreenRewards::CreditGift(50);   // through the start screen, or into curCoins
#pragma once

namespace zz {

class StartScreenRewards {
 public:
  virtual ~StartScreenRewards() = default;

  virtual void GetCoinsFromGift(int ammount) = 0;
  virtual void FreeChestClaim(int ammount) = 0;
  virtual void ChestClosed() = 0;

  static void Register(StartScreenRewards* screen) { current_ = screen; }
  // Only the registered screen unregisters itself.
  static void Unregister(StartScreenRewards* screen) {
    if (current_ == screen) current_ = nullptr;
  }
  static StartScreenRewards* current() { return current_; }

  // The calls of the widgets: through the registered screen, else the plain credit.
  static void CreditGift(int ammount);
  static void CreditChest(int ammount);
  static void ReportChestClosed();

 private:
  static inline StartScreenRewards* current_ = nullptr;
};

}  // namespace zz
