/*
 * Sells a level skip for coins or a rewarded video while a ring counts down. OnEnable sets the
 * price, the video button and the ring; BuySkip and a rewarded video both end in Skip, which hides
 * the panel. Since a video can close without a reward, its close is only noted in videoClosed_ and
 * judged in the next Update, by which time a reward has cleared waitingForVideo_.
 */
#include "screens/start/skip_node_script.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "engine/render/ui/vertical_layout_group.h"
#include "persistence/data_manager.h"
#include "persistence/default_settings.h"
#include "persistence/rsettings.h"
#include "screens/start/start_ui_controller.h"
#include "services/ads_mediation_manager.h"

#include <charconv>

namespace zz {

int SkipNodeScript::SkipCost() {
  const int cost = RSettings::GetInt(RSettings::SkipCost);
  if (cost >= 0) return cost;
  // A negative price would pay the player for skipping.
  Log::Warning("SkipCost is negative; the built-in price applies");
  return DefaultSettings::SkipCost;
}

void SkipNodeScript::OnEnable() {
  if (skipCostText) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, SkipCost()).ptr;
    skipCostText->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  AdsMediationManager* ads = AdsMediationManager::Instance();
  if (watchBtnGO) watchBtnGO->SetActive(ads && ads->IsRewardedAdAvailable());
  if (vlg) vlg->Rebuild();
  ResetCloser(true);
  videoClosed_ = false;
  // The handler captures this directly, so OnDisable has to remove it.
  finishedToken_ = AdsMediationManager::OnAdVideoFinished.Add([this] { videoClosed_ = true; });
}

void SkipNodeScript::OnDisable() {
  // A ring left running could hide the panel after it was shown again.
  if (closer) Tweens::Kill(closer);
  AdsMediationManager::OnAdVideoFinished.Remove(finishedToken_);
  finishedToken_ = 0;
}

void SkipNodeScript::Update() {
  if (!videoClosed_) return;
  videoClosed_ = false;
  // Another ad's close finds no waiting panel and is ignored.
  if (waitingForVideo_.get() == this) OnVideo(false);
}

void SkipNodeScript::ResetCloser(bool run) {
  if (!closer) return;
  Image* ring = closer;
  // The old run goes first, so that two tweens never drive one ring.
  Tweens::Kill(ring);
  ring->SetFillAmount(1);
  if (!run) return;
  Node* panel = node();
  // Linear, so the ring shows the time left truly: 2 s into the 5 it stands at 0.6.
  Tweens::To(ring, [ring] { return ring->fillAmount(); }, [ring](float v) { ring->SetFillAmount(v); }, 0.0f,
             kCountdownSeconds)
      .SetEase(Ease::Linear)
      .SetLink(this)
      .OnComplete([panel] { panel->SetActive(false); });
}

void SkipNodeScript::Skip() {
  DataManager* dm = DataManager::instance();
  dm->curLevel += 1;
  // The offer is for losses in a row on one level; the next level starts the count afresh.
  dm->failsToSkip = 0;
  if (StartUIController* sui = StartUIController::instance.get()) sui->UpdateAfterSkip();
  node()->SetActive(false);
}

void SkipNodeScript::BuySkip() {
  DataManager* dm = DataManager::instance();
  const int cost = SkipCost();
  // A price of 50 needs 50 coins: 49 are refused, and 50 leave 0.
  if (dm->curCoins < cost) {
    ResetCloser(false);
    return;
  }
  dm->curCoins -= cost;
  Skip();
}

void SkipNodeScript::WatchSkip() {
  AdsMediationManager* ads = AdsMediationManager::Instance();
  // Set first, in case the callback comes during the call.
  waitingForVideo_ = this;
  const bool started = ads && ads->ShowRewardedVideo([](bool rewarded) {
    if (SkipNodeScript* panel = waitingForVideo_.get()) panel->OnVideo(rewarded);
  });
  if (started) {
    // The offer must not lapse while the video plays.
    ResetCloser(false);
  } else {
    waitingForVideo_ = nullptr;
    if (watchBtnGO) watchBtnGO->SetActive(false);
    // Lays the buttons out again now that one is hidden.
    if (vlg) vlg->Rebuild();
  }
}

void SkipNodeScript::OnVideo(bool rewarded) {
  waitingForVideo_ = nullptr;
  if (rewarded)
    Skip();
  else
    ResetCloser(true);
}

}  // namespace zz
