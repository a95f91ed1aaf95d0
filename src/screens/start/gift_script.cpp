/*
 * Keeps a gift button in step with a stored time stamp and the giftFree flag. CheckGiftState turns
 * the stamp into the seconds left, Upd counts them down, and either one raises giftFree when they
 * run out. UpdateGift draws from giftFree alone, so code that changes the flag has to call it
 * afterwards. GetGift clears the flag, pays and starts the next period, which closes the circle.
 */
#include "screens/start/gift_script.h"

#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "persistence/data_manager.h"
#include "persistence/default_settings.h"
#include "persistence/log_keys.h"
#include "persistence/rsettings.h"
#include "persistence/time_manager.h"
#include "presentation/color_manager.h"
#include "screens/start/start_screen_rewards.h"
#include "screens/widgets/ui_button.h"
#include "services/ads_mediation_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zz {
namespace {

constexpr std::string_view kGiftKey = DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME;
constexpr int kGiftPeriod = DefaultSettings::giftFreeTime;

DataManager* Progress() { return DataManager::instance(); }

void TrackPress(std::string_view type) {
  if (AdsMediationManager* ads = AdsMediationManager::Instance())
    ads->TrackEvent(LogKeys::FreeGiftPressed, {{"type", type}});
}

}  // namespace

// Defined here, where Material is a complete type: the header only declares it, and the unique_ptr
// member needs the full type to delete it.
GiftScript::GiftScript() = default;
GiftScript::~GiftScript() = default;

Material* GiftScript::MakeOwnMaterial() {
  // Made once; later calls hand out the same material. The gift owns it, so pictures using it must
  // not outlive the gift.
  if (!ownMat_) ownMat_ = std::make_unique<Material>("Sprite", "GiftMat");
  mat = ownMat_.get();
  return mat;
}

// Halves going to even make whole seconds uneven: 10.2 gives 11, 10 gives 10 (from 10.5), but 11
// gives 12 (from 11.5).
int GiftScript::RoundedCountdown(double seconds) {
  // The default rounding mode sends halves to the even neighbour.
  const double n = std::nearbyint(seconds + 0.5);
  if (!(n > 0)) return 0;  // also NaN
  // Capped before the cast, since converting a double beyond the int range is undefined.
  return n > 2e9 ? 2000000000 : static_cast<int>(n);
}

std::string_view GiftScript::FormatCountdown(double seconds, char (&out)[24], int* roundedOut) {
  const int n = RoundedCountdown(seconds);
  if (roundedOut) *roundedOut = n;
  // 3725 seconds become 01:02:05.
  const int written = std::snprintf(out, sizeof out, "%02d:%02d:%02d", n / 3600, (n % 3600) / 60, n % 60);
  // snprintf returns the length it wanted, or a negative value on failure; the clamp keeps the
  // view inside the buffer.
  return std::string_view(out, static_cast<size_t>(std::clamp(written, 0, static_cast<int>(sizeof out) - 1)));
}

void GiftScript::OnEnable() {
  // The trusted clock may become ready after the menu is up (the NTP answer comes late): the
  // stamp is read again then, so a waiting gift shows its real time and not the full period.
  if (listening_) return;
  listening_ = true;
  // The handler holds a Ref and not a bare pointer, and waits for checked_, so the first check
  // stays with Start.
  clockToken_ = TimeManager::OnTimeManagerUpdated.Add([self = Ref<GiftScript>(this)](TimeManager*) {
    if (GiftScript* g = self.get(); g && g->checked_) g->CheckGiftState();
  });
}

void GiftScript::OnDisable() {
  if (!listening_) return;
  TimeManager::OnTimeManagerUpdated.Remove(clockToken_);
  listening_ = false;
}

void GiftScript::Start() {
  checked_ = true;
  CheckGiftState();
}

void GiftScript::OnApplicationPause(bool paused) {
  if (!paused && checked_) CheckGiftState();
}

void GiftScript::Update() { Upd(); }

void GiftScript::CheckGiftState() {
  TimeManager* tm = TimeManager::Instance();
  // With no stamp yet, a first period begins, unless a gift is already waiting; that one is only
  // redrawn.
  if (!tm || !tm->HasKey(kGiftKey)) {
    NewGiftPeriod();
    return;
  }
  timeToGift = static_cast<float>(tm->FireTimeWithTimeInterval(kGiftPeriod, kGiftKey));
  if (timeToGift <= 0) {
    timeToGift = 0;
    if (DataManager* dm = Progress()) dm->giftFree = 1;
  }
  UpdateGift();
}

void GiftScript::NewGiftPeriod() {
  DataManager* dm = Progress();
  // A gift that is still waiting to be collected is never replaced by a new period.
  if (dm && dm->giftFree <= 0) {
    timeToGift = static_cast<float>(kGiftPeriod);
    // The stamp moves to now, so later checks measure the new period from here.
    if (TimeManager* tm = TimeManager::Instance()) tm->ResetTimeStampForKey(kGiftKey);
    if (btn) {
      btn->autoAnim = false;
      btn->RefreshButton();
    }
  }
  UpdateGift();
}

void GiftScript::MakeReady() {
  if (DataManager* dm = Progress()) dm->giftFree = 1;
  UpdateGift();
}

void GiftScript::UpdateGift() {
  DataManager* dm = Progress();
  const bool ready = dm && dm->giftFree > 0;
  if (btn) {
    btn->interactable = ready;
    btn->autoAnim = ready;
    btn->RefreshButton();
  }
  const Color tint = ready ? normalColor : disableColor;
  if (image) image->color = tint;
  if (nameText) {
    nameText->color = tint;
    nameText->SetText(ready ? kReadyName : kWaitingName);
  }
  if (timeText) {
    timeText->color = tint;
    timeText->SetText(ready ? kReadyTime : std::string_view{});
  }
  // The emptied label is written again by the next countdown step, even within the same second.
  if (!ready) timeToGiftInt = -1;
  if (mat) {
    // Colours are looked up at each redraw, so a changed theme appears with the next UpdateGift.
    const ColorManager* cm = ColorManager::instance.get();
    const Color spike = cm ? cm->spikeColor : ColorManager::kDefaultSpikeColor;
    const Color normal = cm ? cm->normalColor : ColorManager::kDefaultNormalColor;
    mat->SetMainColor(ready ? spike : normal);
  }
}

void GiftScript::Upd() {
  // Both the start screen and Update may call this; a second pass would subtract the same frame
  // time twice.
  if (lastUpdFrame_ == Time::frameCount()) return;
  lastUpdFrame_ = Time::frameCount();
  if (!(timeToGift > 0)) return;
  timeToGift -= Time::deltaTime();
  if (timeToGift <= 0) {
    timeToGift = 0;
    MakeReady();
  }
  // MakeReady has just written the ready text, and the countdown must not overwrite it.
  if (timeToGift <= 0) return;
  // The label is rewritten when its whole second changes, not every frame.
  if (RoundedCountdown(timeToGift) == timeToGiftInt) return;
  char digits[24];
  const std::string_view text = FormatCountdown(timeToGift, digits, &timeToGiftInt);
  if (timeText) timeText->SetText(text);
}

void GiftScript::GetGift() {
  DataManager* dm = Progress();
  if (!dm || dm->giftFree <= 0) {
    TrackPress("WAIT");
    return;
  }
  // Cleared before NewGiftPeriod, which refuses to start a period while a gift is waiting.
  dm->giftFree = 0;
  // A negative remote amount would take coins for a gift.
  StartScreenRewards::CreditGift(std::max(0, RSettings::GetInt(RSettings::FreeGiftAmmount)));
  NewGiftPeriod();
  TrackPress("READY");
  if (!dm->NotificationsEnabledByUser) dm->NotificationsEnabledByUser = true;
  StartRoutine(AskPermissionLater());
}

Routine GiftScript::AskPermissionLater() {
  co_await Wait(kPermissionDelay);
  // Fetched again after the wait, not kept across it.
  if (DataManager* dm = Progress()) dm->ProcessNotifications();
}

}  // namespace zz
