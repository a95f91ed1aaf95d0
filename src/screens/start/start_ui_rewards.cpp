// The start screen's rewards, popups and settings: free coins for a video, the gift's and the
// chest's credits, the store button and its badge, the settings switches, the buttons that
// leave the game, the info popup, the debug entries and the refreshes other screens call.
#include "screens/start/start_ui_controller.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/platform/reachability.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "persistence/data_manager.h"
#include "persistence/log_keys.h"
#include "persistence/rsettings.h"
#include "presentation/art/menu_art.h"
#include "presentation/ball_buy_type.h"
#include "presentation/ball_settings.h"
#include "screens/start/free_chest_node_script.h"
#include "screens/start/free_coins_script.h"
#include "screens/start/gift_script.h"
#include "screens/start/skip_node_script.h"
#include "screens/store_ui_controller.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "services/ads_mediation_manager.h"
#include "services/web_pages.h"


namespace zz {
namespace {

// Every credit sends this many coins to MakeCoins, whatever the amount, so 5 and 500 coins fly
// alike.
constexpr int kRewardCoinsFlying = 10;

AdsMediationManager* Ads() { return AdsMediationManager::Instance(); }

// Without an ads manager the event is dropped, so callers need no check of their own.
void Track(std::string_view name) {
  if (AdsMediationManager* ads = Ads()) ads->TrackEvent(name);
}

void SetIcon(Image* image, std::string_view name) {
  if (image) image->sprite = ui::FindSprite(name);
}

}  // namespace

bool StartUIController::DeviceHasNetwork() { return Reachability::Current() != NetworkReachability::NotReachable; }

// --- free coins for a video ---

void StartUIController::UpdFreeCoinsBtn() {
  if (!freeCoinsNode) return;
  AdsMediationManager* ads = Ads();
  // Availability and amount are read again on each call, and a missing ads manager counts as no
  // video. Call this again whenever either may have changed.
  freeCoinsNode->SetFreeCoins(ads && ads->IsRewardedAdAvailable(), RSettings::GetInt(RSettings::VideoRewardAmmount));
}

void StartUIController::WatchRewardAD() {
  AdsMediationManager* ads = Ads();
  // The video outlives nothing but this screen: a reward after the menu is gone pays nobody.
  Ref<StartUIController> self(this);
  const bool shown = ads && ads->ShowRewardedVideo([self](bool rewarded) {
    StartUIController* sui = self.get();
    // An unfinished video or a vanished screen stops here, before the event is logged, so the
    // WatchedVideo count holds only videos that were also paid.
    if (!rewarded || !sui) return;
    if (AdsMediationManager* a = Ads()) a->TrackEvent(LogKeys::WatchedVideo, {{"type", "COINS"}});
    // The amount is looked up when the reward arrives, not when the video starts. The coins must
    // be credited before UpdateMarketIcon, whose badge depends on the new balance.
    sui->GetCoinsFromVideo(RSettings::GetInt(RSettings::VideoRewardAmmount));
    sui->UpdFreeCoinsBtn();
    sui->UpdateMarketIcon(false);
  });
  // Reached with no ads manager or when the video could not be shown. The button is refreshed
  // because its last known availability may be out of date.
  if (!shown) UpdFreeCoinsBtn();
}

// The balance changes at once and the label only catches up: with 120 coins and a credit of 50,
// curCoins is already 170 while the label is given 120 and 170 to count between. The store badge
// is not touched here, so a caller that wants it current calls UpdateMarketIcon afterwards.
void StartUIController::CreditCoins(int ammount, Vec3 from) {
  const int before = dm->curCoins;
  dm->curCoins += ammount;
  TextLabelUpdate(allCoinsText, before, dm->curCoins, kCountDelay);
  MakeCoins(from, kRewardCoinsFlying);
}

void StartUIController::GetCoinsFromVideo(int ammount) {
  // Without the node the coins start from the zero vector; the credit itself still goes through.
  CreditCoins(ammount, freeCoinsNode ? freeCoinsNode->node()->position() : Vec3{});
}

// --- gift and chest ---

void StartUIController::GetCoinsFromGift(int ammount) {
  CreditCoins(ammount, giftNode ? giftNode->node()->position() : Vec3{});
}

void StartUIController::OpenFreeChest() {
  if (freeChestNode) freeChestNode->node()->SetActive(true);
}

void StartUIController::FreeChestClaim(int ammount) {
  CreditCoins(ammount, claimNode ? claimNode->position() : Vec3{});
  // This has to follow the credit, since the badge is worked out from curCoins.
  UpdateMarketIcon(false);
}

void StartUIController::ChestClosed() { chestOnScreen = false; }

// --- the store button ---

bool StartUIController::CanBuySomeBall(const BallSettings& table, const DataManager& data) {
  const int coins = data.curCoins;
  // Ball 0 is left out, so it can never light the badge.
  for (size_t i = 1; i < table.balls.size(); ++i) {
    const BallBuyType type = BallBuyType::Parse(table.balls[i].ballBuyType);
    // A price equal to the balance is enough: 600 coins cover a ball that costs 600. Balls with
    // another kind of price, an invalid price or a state other than 0 are passed over.
    if (type.kind == BallBuyKind::Coins && type.valid && coins >= type.count &&
        data.GetBallState(static_cast<int>(i)) == 0)
      return true;
  }
  return false;
}

// forceClose affects only the badge and the button's animation; the picture of the current ball is
// refreshed either way.
void StartUIController::UpdateMarketIcon(bool forceClose) {
  if (ballShopIcon && balls && !balls->balls.empty()) {
    int skin = dm->curSkin;
    // An index outside the table falls back to ball 0 for the picture only: with 12 balls, a
    // curSkin of 12 draws ball 0 and dm->curSkin stays 12.
    if (skin < 0 || skin >= static_cast<int>(balls->balls.size())) skin = 0;
    ballShopIcon->sprite = balls->balls[skin].sprite;
    // The native size comes from the sprite, so the new sprite has to be set first.
    ballShopIcon->SetNativeSize();
  }
  const bool badge = !forceClose && balls && CanBuySomeBall(*balls, *dm);
  if (storeNotifGO) storeNotifGO->SetActive(badge);
  if (storeBtn) {
    storeBtn->autoAnim = badge;
    // The animation flag is stored even while the button is hidden, but the refresh runs only when
    // it is active in the hierarchy.
    if (storeBtn->node()->activeInHierarchy()) storeBtn->RefreshButton();
  }
}

// --- settings ---

void StartUIController::OpenSettings() {
  Track(LogKeys::SettingsBtnPressed);
  if (settingsNode) settingsNode->SetActive(true);
  UpdateSettings();
}

void StartUIController::CloseSettings() {
  if (settingsNode) settingsNode->SetActive(false);
}

// settingsIcons holds on/off pairs: 0 and 1 for sound, 2 and 3 for music, 4 and 5 for
// notifications, 6 and 7 for vibration. Notifications are stored as "enabled" and the others as
// "mute", hence the reversed choice in that line. Reordering the array breaks these indices.
void StartUIController::UpdateSettings() {
  SetIcon(soundIcon, settingsIcons[dm->soundMute ? 1 : 0]);
  SetIcon(musicIcon, settingsIcons[dm->musicMute ? 3 : 2]);
  SetIcon(notifIcon, settingsIcons[dm->NotificationsEnabledByUser ? 4 : 5]);
  SetIcon(vibrateIcon, settingsIcons[dm->vibroMute ? 7 : 6]);
  SetIcon(flashIcon, dm->reduceFlashing ? art::kIconFlashOff : art::kIconFlashOn);
}

void StartUIController::SoundPressed() {
  dm->soundMute = !dm->soundMute;
  UpdateSettings();
}

void StartUIController::MusicPressed() {
  dm->musicMute = !dm->musicMute;
  UpdateSettings();
}

void StartUIController::VibroPressed() {
  dm->vibroMute = !dm->vibroMute;
  UpdateSettings();
  // The flag has already been flipped, so only switching vibration off is logged.
  if (dm->vibroMute) Track(LogKeys::VibrationOff);
}

void StartUIController::FlashPressed() {
  dm->reduceFlashing = !dm->reduceFlashing;
  UpdateSettings();
}

void StartUIController::NotifPressed() {
  dm->NotificationsEnabledByUser = !dm->NotificationsEnabledByUser;
  // Runs only when the player has just switched notifications on while the system still has them
  // off. The icon follows the player's own choice, not the system's state.
  if (dm->NotificationsEnabledByUser && !dm->NotificationsEnabledInSystem()) dm->ProcessNotifications();
  UpdateSettings();
}

// --- buttons that leave the game ---

void StartUIController::ShowGC() {
  Track(LogKeys::CupBtnPressed);
  dm->ShowLeaderboard();
}

void StartUIController::RatePressed() {
  Track(LogKeys::ReviewPressed);
  dm->MakeReview();
}

void StartUIController::TermsAndPrivacyPressed() {
  // Tracked before the network check, so presses made offline are counted too.
  Track(LogKeys::SETTINGS_POPUP_TERMS_OF_USE_CLICK_EVENT);
  if (!hasNetwork()) {
    OpenInfoPopupNode(NO_INTERNET_CONNECTION_MSG);
    return;
  }
  WebPages::Open(WebPages::Page::PrivacyPolicy);
  WebPages::Open(WebPages::Page::TermsOfUse);
}

void StartUIController::TermsPressed() {
  Track(LogKeys::STARTUP_TERMS_CLICK_EVENT);
  WebPages::Open(WebPages::Page::TermsOfUse);
}

void StartUIController::PrivacyPressed() {
  Track(LogKeys::STARTUP_PRIVACY_CLICK_EVENT);
  WebPages::Open(WebPages::Page::PrivacyPolicy);
}

// --- the info popup ---

void StartUIController::OpenNoInternetConnectionPopup() { OpenInfoPopupNode(NO_INTERNET_CONNECTION_MSG); }

void StartUIController::OpenInfoPopupNode(std::string_view message) {
  if (!infoPopupNode) return;
  // The text is set before the popup appears, so an earlier message does not show first. If the
  // path finds no label, the popup still opens with whatever text it had.
  if (Node* label = infoPopupNode->Find("Panel/Message"))
    if (Text* text = label->GetComponent<Text>()) text->SetText(message);
  infoPopupNode->SetActive(true);
}

void StartUIController::CloseInfoPopupNode() {
  if (infoPopupNode) infoPopupNode->SetActive(false);
}

// --- debug ---

void StartUIController::DebugPopup() {
  Log::Info("Debug popup");
  if (AdsMediationManager* ads = Ads()) ads->ShowMediationDebugger();
}

void StartUIController::DebugPopup2() { Log::Info("Debug popup 2"); }

// --- refreshes after a skip or a sync ---

void StartUIController::UpdateAfterSkip() {
  if (playBtnText) playBtnText->SetText("PLAY");
  if (skipBtn) skipBtn->SetActive(false);
  LabelOfLevel();
}

void StartUIController::UpdateAfterSync() {
  if (storeNode) storeNode->UpdateNodes();
  LabelOfLevel();
}

void StartUIController::UpdateAfterCloud(bool success) {
  if (success) UpdateAfterSync();
}

// --- the skip offer ---

void StartUIController::OpenSkip() {
  if (skipNode) skipNode->node()->SetActive(true);
}

}  // namespace zz
