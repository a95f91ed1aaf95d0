/*
 * Draws a coin prize whenever the popup is enabled, offers a free or a video opening, and runs one
 * routine from the press to the payout. OpenChest and a rewarded WatchVideo both lead to
 * StartOpening, which raises opening_; from then on further openings and Close are refused. The
 * routine spends a free opening if one is left, plays the frames and pays the amount SetUp fixed
 * earlier. A static reference leads the video callback back to the popup.
 */
#include "screens/start/free_chest_node_script.h"

#include "engine/core/node.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "persistence/data_manager.h"
#include "persistence/log_keys.h"
#include "persistence/random_helper.h"
#include "persistence/rsettings.h"
#include "screens/start/start_screen_rewards.h"
#include "services/ads_mediation_manager.h"

#include <algorithm>
#include <charconv>

namespace zz {
namespace {

void Show(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

void SetNumber(Text* label, int value, bool plus) {
  if (!label) return;
  // An int takes at most 11 characters with its minus sign, so 16 leave room for the plus as well.
  char digits[16];
  char* at = digits;
  if (plus) *at++ = '+';
  at = std::to_chars(at, digits + sizeof digits, value).ptr;
  label->SetText(std::string_view(digits, static_cast<size_t>(at - digits)));
}

}  // namespace

void FreeChestNodeScript::OnEnable() { SetUp(); }

void FreeChestNodeScript::OnDisable() {
  // Hidden in the middle of its sequence (the scene goes): the routine has stopped with it.
  opening_ = false;
}

void FreeChestNodeScript::SetUp() {
  opening_ = false;
  const std::vector<int> prizes = RSettings::GetIntArray(RSettings::ChestAmmount);
  // The pick is used as an index without a further check, so the upper bound must be exclusive:
  // three prizes allow 0, 1 and 2. For an empty list the pick is ignored.
  const int pick = RandomHelper::SystemRandom(0, static_cast<int>(prizes.size()));
  // An empty or negative remote list pays nothing rather than taking coins.
  coinsAmmount = prizes.empty() ? 0 : std::max(0, prizes[static_cast<size_t>(pick)]);

  Show(claimBtnGO, false);
  if (closeBtn) Show(closeBtn->node(), true);
  if (closerBTN) closerBTN->interactable = true;
  DataManager* dm = DataManager::instance();
  // Without a DataManager no free opening is counted, and the video button shows.
  const bool freeLeft = dm && dm->chestsFree > 0;
  Show(openBtnGO, freeLeft);
  Show(videoBtnGO, !freeLeft);
  Show(chestAddGO, true);
  Show(chestCoinsGO, false);
  SetNumber(coinsAmmountSmallText, coinsAmmount, true);
  SetNumber(coinsAmmountBigText, coinsAmmount, false);
  if (chestImg) Show(chestImg->node(), true);
  ShowFrame(0);
}

void FreeChestNodeScript::ShowFrame(int index) {
  // A bad index or an empty frame list keeps the current picture.
  if (!chestImg || index < 0 || index >= static_cast<int>(chestSpr.size())) return;
  chestImg->sprite = chestSpr[static_cast<size_t>(index)];
  chestImg->SetNativeSize();
}

void FreeChestNodeScript::OpenChest() {
  if (opening_ || !isActiveAndEnabled()) return;
  StartOpening();
}

void FreeChestNodeScript::WatchVideo() {
  if (opening_ || !isActiveAndEnabled()) return;
  AdsMediationManager* ads = AdsMediationManager::Instance();
  // Set before the call, so that a callback arriving during it already finds the popup.
  waitingForVideo_ = this;
  // A plain function: the manager keeps the callback, and it must not keep the popup alive.
  const bool started = ads && ads->ShowRewardedVideo([](bool rewarded) {
    FreeChestNodeScript* chest = waitingForVideo_.get();
    // An unrewarded video changes nothing: the popup stays up and can be closed or tried again.
    if (!rewarded || !chest || !chest->isActiveAndEnabled() || chest->opening_) return;
    waitingForVideo_ = nullptr;
    if (AdsMediationManager* a = AdsMediationManager::Instance())
      a->TrackEvent(LogKeys::WatchedVideo, {{"type", "CHEST"}});
    chest->StartOpening();
  });
  if (started) return;
  // No video to show: the offer ends without a prize.
  waitingForVideo_ = nullptr;
  Hide();
  StartScreenRewards::ReportChestClosed();
}

void FreeChestNodeScript::StartOpening() {
  opening_ = true;
  StartRoutine(OpeningSequence());
}

Routine FreeChestNodeScript::OpeningSequence() {
  if (closerBTN) closerBTN->interactable = false;
  if (closeBtn) Show(closeBtn->node(), false);
  Show(chestAddGO, false);
  // Both kinds of opening pass here. A free one takes 2 down to 1; a video one, offered at 0,
  // leaves the count at 0.
  if (DataManager* dm = DataManager::instance(); dm && dm->chestsFree > 0) dm->chestsFree -= 1;
  Show(claimBtnGO, false);
  Show(openBtnGO, false);
  Show(videoBtnGO, false);
  // The last frame is held as long as the others: ten frames take 0.5 s.
  for (int i = 0; i < static_cast<int>(chestSpr.size()); ++i) {
    ShowFrame(i);
    co_await Wait(kFrameSeconds);
  }
  if (chestImg) Show(chestImg->node(), false);
  Show(chestCoinsGO, true);
  co_await Wait(kPrizeSeconds);
  opening_ = false;
  ClaimChest();  // hides the popup, which stops this routine once it has reported
  StartScreenRewards::ReportChestClosed();
}

void FreeChestNodeScript::ClaimChest() {
  StartScreenRewards::CreditChest(coinsAmmount);
  Hide();
}

void FreeChestNodeScript::Close() {
  // A popup already hidden must not report its closing a second time.
  if (opening_ || !node() || !node()->activeSelf()) return;
  Hide();
  StartScreenRewards::ReportChestClosed();
}

void FreeChestNodeScript::Hide() {
  if (node()) node()->SetActive(false);
}

}  // namespace zz
