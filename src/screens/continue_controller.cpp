/*
 * Runs the offer to continue after a loss: a ring counts down while the player may pay coins,
 * watch a video, decline, go home or restart. Appear opens the offer and resets its state, and the
 * first outcome sets `ended_`, which turns the other buttons, the ring's end and a late video
 * result into no-ops. Outcomes leave through the events: ContinueRevive (true for coins, false for
 * a video), ContinueClosed or ContinueRestart. The game itself is revived or closed by whoever
 * listens.
 */
#include "screens/continue_controller.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "engine/render/ui/vertical_layout_group.h"
#include "persistence/data_manager.h"
#include "persistence/default_settings.h"
#include "persistence/log_keys.h"
#include "persistence/rsettings.h"
#include "presentation/color_manager.h"
#include "services/ads_mediation_manager.h"
#include "screens/widgets/menu_palette.h"

#include <charconv>

namespace zz {
namespace {

// The coin button's picture and the price, within reach and out of it.
constexpr Color kCoinButton = palette::kCoin;
constexpr Color kCoinButtonOutOfReach{1.0f, 0.78f, 0.22f, 0.3f};
constexpr Color kPriceColor = palette::kDarkText;
constexpr Color kIconOutOfReach{1, 1, 1, 0.45f};

// Falls back to the built-in colour when there is no ColorManager.
Color LossColor() {
  const ColorManager* cm = ColorManager::instance.get();
  return cm ? cm->looseColor : ColorManager::kDefaultLooseColor;
}

}  // namespace

// Zero is accepted and makes the revive free; -5 would be replaced by the default.
int ContinueController::ReviveCost() {
  const int cost = RSettings::GetInt(RSettings::ReviveCost);
  if (cost >= 0) return cost;
  // A negative price would pay the player for reviving.
  Log::Warning("ReviveCost is negative; the built-in price applies");
  return DefaultSettings::ReviveCost;
}

void ContinueController::OnEnable() {
  if (!setUp_) SetUp();
}

// The ring's tween holds plain pointers to the ring and to this controller, so it must not outlive
// them.
void ContinueController::OnDestroy() {
  if (closerImage) Tweens::Kill(closerImage);
}

void ContinueController::SetUp() {
  setUp_ = true;
  dm = DataManager::instance();
  if (continueCostText) {
    // Enough for any 32-bit int, whose longest form, -2147483648, has 11 characters.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, ReviveCost()).ptr;
    continueCostText->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  if (closerImage) closerImage->SetFillAmount(1);
  if (noTnxGO) noTnxGO->SetActive(false);
  AdsMediationManager* ads = AdsMediationManager::Instance();
  // Availability is looked up once, at set-up; hiding the button then needs a new layout to close
  // the gap.
  if (!ads || !ads->IsRewardedAdAvailable()) {
    if (watchBtnGO) watchBtnGO->SetActive(false);
    RebuildLayout();
  }
}

// Can be called again for a later loss: flags, price and ring start over, and each routine is
// stopped before it is restarted so an old one cannot act early.
void ContinueController::Appear() {
  if (!setUp_) SetUp();
  TimeIsUP = false;
  ended_ = false;
  ShowPrice();
  StartCountdown();
  StopRoutine(appear_);
  appear_ = StartRoutine(AppearSequence());
  if (pressGuardGO) {
    pressGuardGO->SetActive(true);
    StopRoutine(guard_);
    guard_ = StartRoutine(GuardSequence());
  }
}

Routine ContinueController::GuardSequence() {
  co_await Wait(kPressGuardSeconds);
  if (pressGuardGO) pressGuardGO->SetActive(false);
}

// Coins and cost are read at each call, so the answer follows a balance that changed since the
// last one.
bool ContinueController::CanAfford() const {
  const DataManager* d = dm ? dm : DataManager::instance();
  return d && d->curCoins >= ReviveCost();
}

void ContinueController::ShowPrice() {
  // A pending switch back from the "not enough" text is dropped, since the price returns right
  // now.
  StopRoutine(notEnough_);
  const bool affordable = CanAfford();
  if (coinsImage) coinsImage->color = affordable ? kCoinButton : kCoinButtonOutOfReach;
  if (coinsIcon) {
    coinsIcon->color = affordable ? Color::White() : kIconOutOfReach;
    coinsIcon->node()->SetActive(true);
  }
  if (continueCostText) {
    continueCostText->color = affordable ? kPriceColor : LossColor();
    continueCostText->node()->SetActive(true);
  }
  if (notEnoughText) notEnoughText->node()->SetActive(false);
}

void ContinueController::ShowNotEnough() {
  if (!notEnoughText) return;
  if (continueCostText) continueCostText->node()->SetActive(false);
  if (coinsIcon) coinsIcon->node()->SetActive(false);
  notEnoughText->color = LossColor();
  notEnoughText->node()->SetActive(true);
  // Pressing again restarts the wait, so the message stays its full time after the last press.
  StopRoutine(notEnough_);
  notEnough_ = StartRoutine(NotEnoughSequence());
}

Routine ContinueController::NotEnoughSequence() {
  co_await Wait(kNotEnoughSeconds);
  ShowPrice();
}

Routine ContinueController::AppearSequence() {
  co_await Wait(kDeclineDelay);
  if (noTnxGO) noTnxGO->SetActive(true);
  RebuildLayout();
}

// Used for the first countdown and again after an unrewarded video. The old tween is killed first,
// so two never drive the ring at once; the linear ease makes a quarter-full ring mean a quarter of
// the time left.
void ContinueController::StartCountdown() {
  if (coinsGO) coinsGO->SetActive(true);
  if (!closerImage) return;
  Image* ring = closerImage;
  Tweens::Kill(ring);
  ring->SetFillAmount(1);
  ContinueController* self = this;
  Tweens::To(ring, [ring] { return ring->fillAmount(); }, [ring](float v) { ring->SetFillAmount(v); }, 0.0f,
             kCountdownSeconds)
      .SetEase(Ease::Linear)
      .SetDelay(kCountdownDelay)
      .SetLink(this)
      .OnComplete([self] {
        if (!self->ended_) self->Decline();
      });
}

void ContinueController::StopRing() {
  if (closerImage) Tweens::Kill(closerImage);
}

void ContinueController::ClosePressed() {
  if (ended_) return;
  Decline();
}

void ContinueController::Decline() {
  TimeIsUP = true;
  // Set before the event goes out, so a listener that calls back in finds the offer already over.
  ended_ = true;
  TrackComplete("NoCONTINUE");
  if (coinsGO) coinsGO->SetActive(false);
  StopRing();
  ContinueClosed.Invoke();
}

void ContinueController::Buy() {
  if (TimeIsUP || ended_) return;
  DataManager* d = dm ? dm : DataManager::instance();
  // Read once, so the price checked is the price charged: 120 coins at a cost of 100 leave 20.
  const int cost = ReviveCost();
  if (d && d->curCoins >= cost) {
    d->curCoins -= cost;
    TrackComplete("COINS");
    StopRing();
    if (coinsGO) coinsGO->SetActive(false);
    ended_ = true;
    ContinueRevive.Invoke(true);
    Hide();
    return;
  }
  // Too few coins: the ring stands full and the offer waits for a video or a decline.
  StopRing();
  if (closerImage) closerImage->SetFillAmount(1);
  ShowNotEnough();
}

void ContinueController::WatchAD() {
  if (TimeIsUP || ended_) return;
  AdsMediationManager* ads = AdsMediationManager::Instance();
  // Set before the video is requested, so the callback finds this controller however soon it
  // comes.
  waitingForVideo_ = this;
  // A plain function: the manager keeps the callback past this scene, and it must not hold us.
  const bool started = ads && ads->ShowRewardedVideo([](bool rewarded) {
    if (ContinueController* cc = waitingForVideo_.get()) cc->OnVideoReward(rewarded);
  });
  if (started) {
    // The countdown must not decline the offer while the video is playing.
    StopRing();
    return;
  }
  // No video started: the ring keeps running and only the button goes away.
  waitingForVideo_ = nullptr;
  if (watchBtnGO) watchBtnGO->SetActive(false);
  RebuildLayout();
}

void ContinueController::OnVideoReward(bool rewarded) {
  if (ended_) return;
  // A video left early costs nothing: the offer stays open with a full countdown, and
  // `waitingForVideo_` stays set.
  if (!rewarded) {
    TimeIsUP = false;
    StartCountdown();
    return;
  }
  waitingForVideo_ = nullptr;
  if (AdsMediationManager* ads = AdsMediationManager::Instance())
    ads->TrackEvent(LogKeys::WatchedVideo, {{"type", "REVIVE"}});
  TrackComplete("VIDEO");
  if (coinsGO) coinsGO->SetActive(false);
  ended_ = true;
  ContinueRevive.Invoke(false);
  Hide();
}

void ContinueController::HomePressed() {
  if (ended_) return;
  // Blocks the other buttons at once, although the event is sent only after the leave delay.
  ended_ = true;
  StopRing();
  if (coinsGO) coinsGO->SetActive(false);
  StartRoutine(LeaveSequence(false));
}

void ContinueController::RestartPressed() {
  if (ended_) return;
  ended_ = true;
  StopRing();
  if (coinsGO) coinsGO->SetActive(false);
  StartRoutine(LeaveSequence(true));
}

// Leaving is tracked as a refusal to continue, whether it leads home or to a restart.
Routine ContinueController::LeaveSequence(bool restart) {
  co_await Wait(kLeaveDelay);
  TrackComplete("NoCONTINUE");
  if (restart)
    ContinueRestart.Invoke();
  else
    ContinueClosed.Invoke();
}

void ContinueController::Hide() {
  if (node()) node()->SetActive(false);
}

void ContinueController::RebuildLayout() {
  if (vlg) vlg->Rebuild();
}

void ContinueController::TrackComplete(const char* type) {
  // Without an ads manager the event is simply not recorded; the offer's outcome does not depend
  // on it.
  if (AdsMediationManager* ads = AdsMediationManager::Instance())
    ads->TrackEvent(LogKeys::ContinueComplete, {{"type", type}});
}

}  // namespace zz
