// StartScreenLink: what the ball store and the cloud merge panel ask of the start screen they sit
// on. The start screen's controller registers itself as `current` while it lives; without one
// (a panel shown on its own, a headless shot) these steps are skipped.
//
//   class StartUIController : public Component, public StartScreenLink { ... };
//   StartScreenLink::Register(this);  ...  StartScreenLink::Unregister(this);
//   if (StartScreenLink* sc = StartScreenLink::current()) sc->SpendCoins(600);
#pragma once

namespace zz {

class StartScreenLink {
 public:
  virtual ~StartScreenLink() = default;
  // Refreshes the store button; true turns its badge off.
  virtual void UpdateMarketIcon(bool forceClose) = 0;
  // Counts the coin label down from curCoins + ammount to curCoins (the coins are already taken).
  virtual void SpendCoins(int ammount) = 0;
  virtual void OpenNoInternetConnectionPopup() = 0;
  // After the progress changed from outside: the store's tiles and the level label redrawn
  // (nothing when `success` is false).
  virtual void UpdateAfterCloud(bool success) = 0;

  static void Register(StartScreenLink* screen) { current_ = screen; }
  // Only the registered screen unregisters itself.
  static void Unregister(StartScreenLink* screen) {
    if (current_ == screen) current_ = nullptr;
  }
  static StartScreenLink* current() { return current_; }

 private:
  static inline StartScreenLink* current_ = nullptr;
};

}  // namespace zz
