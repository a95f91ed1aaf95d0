// The start screen's menu flow: creation, the after-level logic, the start sequence with its
// word and coin credit, the count-ups and coin flights, Play, the per-frame rocking and keys.
#include "screens/start/start_ui_controller.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "game/scene_table.h"
#include "persistence/cloud_save.h"
#include "persistence/data_manager.h"
#include "persistence/log_keys.h"
#include "persistence/random_helper.h"
#include "persistence/rsettings.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/cloud_progress_node_script.h"
#include "screens/global_splash.h"
#include "screens/leaderboard_screen.h"
#include "screens/start/free_chest_node_script.h"
#include "screens/start/gift_script.h"
#include "screens/start/skip_node_script.h"
#include "screens/store_ui_controller.h"
#include "screens/widgets/transform_util.h"
#include "services/ads_mediation_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zz {
namespace {

constexpr float kCoinLandScale = 1.1f;
constexpr float kCoinSpreadSeconds = 0.5f;
constexpr float kCoinFlightSeconds = 0.5f;
// The first coin lands 1.3 s after a credit (0.8 delay plus 0.5 flight), while the count-up runs
// from 1 s to 2 s, so the icons arrive as the number climbs.
constexpr float kCoinFirstDelay = 0.8f, kCoinStepDelay = 0.1f;
constexpr float kIconSettleSeconds = 0.2f;
constexpr int kCoinSpread = 80;
constexpr float kWordPopSeconds = 0.8f;
constexpr float kWordAmplitude = 0.5f, kWordPeriod = 0.5f;
constexpr float kStartWait = 0.2f;

// Formats into a stack buffer without building a string. The longest int, -2147483648, takes 11
// characters, so 16 are enough.
void SetNumber(Text* label, int value) {
  if (!label) return;
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  label->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

// Looks at the node's own flag, not at its parents, and counts a null node as hidden.
bool Shown(const Node* n) { return n && n->activeSelf(); }

}  // namespace

// Sets dm, am and gs, which Start and the rest of the class use. Of these only am is checked for
// null later, so the other two must be valid from here on.
void StartUIController::Awake() {
  if (!instance) instance = this;
  StartScreenRewards::Register(this);
  StartScreenLink::Register(this);
  dm = DataManager::instance();
  am = AudioManager::instance.get();
  gs = EnsureGlobalSplash();
  gs->JustClose();
  if (ColorManager* cm = ColorManager::instance.get()) cm->UpdateBG();
}

// Each step lets go only if this controller is still the registered one, so destroying an old
// screen does not cut off a newer one.
void StartUIController::OnDestroy() {
  StartScreenRewards::Unregister(this);
  StartScreenLink::Unregister(this);
  if (instance.get() == this) instance = nullptr;
}

// The order matters: the labels are filled first, then SwitchMain may open the chest and set
// chestOnScreen, and StartSequence comes last because it waits on that flag.
void StartUIController::Start() {
  SetupUIForAndroid();
  Variables();
  if (am) am->MainTheme.Play();
  SwitchMain();
  gs->OpenSplash();
  // Scaled to nothing so the word stays invisible until StartSequence pops it up.
  if (wordsBackText) wordsBackText->node()->SetLocalScale({0, 0, 0});
  StartRoutine(StartSequence());
}

void StartUIController::SetupUIForAndroid() {
  if (RectTransform* bg = settingsBG ? RectTransform::Of(settingsBG) : nullptr) {
    bg->SetAnchoredPosition({bg->anchoredPosition().x, 67});
    bg->SetSizeDelta({bg->sizeDelta().x, 1170});
  }
  // The cloud merge is offered only to a player who has chosen a folder for the cloud copy; it
  // sits in the gap under the terms then.
  if (progressButton) {
    progressButton->SetActive(!CloudSave::Folder().empty());
    TransformUtil::SetAnchorY(progressButton, -459);
    if (RectTransform* rt = RectTransform::Of(progressButton)) rt->SetSizeDelta({rt->sizeDelta().x, 56});
  }
  if (termsAndPrivacyButton) TransformUtil::SetAnchorY(termsAndPrivacyButton, -373);
}

void StartUIController::LabelOfLevel() {
  if (!playLevelText) return;
  char buf[32] = "LEVEL ";
  // curLevel counts from zero, so a stored 0 reads "LEVEL 1". Writing starts at index 6, just
  // after the "LEVEL " prefix.
  const auto end = std::to_chars(buf + 6, buf + sizeof buf, static_cast<int>(dm->curLevel) + 1).ptr;
  playLevelText->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

void StartUIController::Variables() {
  if (playBtnText) playBtnText->SetText(dm->gameWin ? "PLAY" : "REPLAY");
  if (dm->privacyConfirmed) UpdFreeCoinsBtn();
  UpdWeaponsSettings();
  UpdateMarketIcon(false);
  SetNumber(allCoinsText, dm->curCoins);
  LabelOfLevel();
}

// Splits the comma-separated setting over the balls in order. "a,b,,c" gives the third ball an
// empty type, and a trailing comma empties the type of the ball after the last name. Balls beyond
// the end of the list keep the type they had, and an empty setting changes nothing.
void StartUIController::UpdWeaponsSettings() {
  if (!balls) return;
  const std::string types = RSettings::GetString(RSettings::BallsTypes);
  if (types.empty()) return;
  // Entries past the table's last ball have no ball to go to; they are left out.
  size_t k = 0;
  for (size_t begin = 0; begin <= types.size() && k < balls->balls.size(); ++k) {
    size_t end = types.find(',', begin);
    if (end == std::string::npos) end = types.size();
    balls->balls[k].ballBuyType.assign(types, begin, end - begin);
    begin = end + 1;
  }
}

// Prepares the screen for a fresh launch or a return from a level. The second path raises the
// session, fail and shop counters, so it must run once per visit; another call would count the
// same level twice.
void StartUIController::SwitchMain() {
  if (mainNiode) mainNiode->SetActive(true);
  if (storeNode) storeNode->node()->SetActive(false);
  if (wordsBackText) wordsBackText->SetText("");
  if (skipBtn) skipBtn->SetActive(false);
  if (!dm->afterGame) {
    if (mainLogoGO) mainLogoGO->SetActive(true);
    if (wordsBack) wordsBack->SetActive(false);
    return;
  }
  if (wbMat) {
    const ColorManager* cm = ColorManager::instance.get();
    const Color win = cm ? cm->spikeColor : ColorManager::kDefaultSpikeColor;
    const Color loss = cm ? cm->looseColor : ColorManager::kDefaultLooseColor;
    wbMat->SetColor("_Color", dm->gameWin ? win : loss);
  }
  AdsMediationManager* ads = AdsMediationManager::Instance();
  dm->sessionLevels += 1;
  // The counter is reset only when the chest really opens. With a setting of 3 and no ad ready on
  // the third visit, it goes on to 4 and the chest opens on the next visit that has an ad.
  if (dm->sessionLevels >= RSettings::GetInt(RSettings::PlaysToGold) && ads && ads->IsRewardedAdAvailable()) {
    OpenFreeChest();
    dm->sessionLevels = 0;
    // Holds back both the automatic store below and the word and coins in StartSequence.
    chestOnScreen = true;
  }
  if (mainLogoGO) mainLogoGO->SetActive(false);
  if (wordsBack) wordsBack->SetActive(true);
  if (dm->gameWin) {
    dm->failsToSkip = 0;
    if (ads) ads->TrackEvent(LogKeys::LevelWin, {{"level", static_cast<int>(dm->curLevel)}});
  } else {
    dm->failsToSkip += 1;
    // A loss sends curLevel + 1, the number on the Play button, while a win sends curLevel itself,
    // one less than that number.
    if (ads) ads->TrackEvent(LogKeys::LevelLoose, {{"level", static_cast<int>(dm->curLevel) + 1}});
  }
  if (skipBtn) skipBtn->SetActive(SkipOffered(dm->failsToSkip, RSettings::GetInt(RSettings::FailsToSkip)));
  dm->playsToShop += 1;
  // playsToShop also keeps growing while the badge is off or the chest is up, so the store opens
  // on the first later visit where everything fits.
  if (dm->playsToShop >= RSettings::GetInt(RSettings::PlaysToShop) && !chestOnScreen && Shown(storeNotifGO) &&
      storeNode) {
    dm->playsToShop = 0;
    OpenStore();
  }
}

void StartUIController::OpenStore() {
  if (!storeNode) return;
  storeNode->node()->SetActive(true);  // it turns the badge off itself
  if (mainNiode) mainNiode->SetActive(false);
}

// Coins or balls may have changed while the store was open, so the gift and the store button are
// refreshed on the way out.
void StartUIController::CloseStore() {
  if (storeNode) storeNode->node()->SetActive(false);
  if (mainNiode) mainNiode->SetActive(true);
  if (giftNode) giftNode->UpdateGift();
  UpdateMarketIcon(false);
}

bool StartUIController::SkipOffered(int failsInARow, int failsToSkip) {
  // The floor of 1 keeps a setting of 0 from offering a skip to a player with no losses: 0 >= 1 is
  // false.
  return failsInARow >= std::max(1, failsToSkip);
}

// Runs the greeting once per visit: the sound, the word, the coins of the last level, then a
// possible review request. Everything after the first wait is held until the chest is gone, so the
// counter does not run behind it.
Routine StartUIController::StartSequence() {
  co_await Wait(kStartWait);
  while (chestOnScreen) co_await NextFrame();
  if (!dm->gameWin) {
    if (am) am->StartLoose.Play();
  } else if (dm->afterGame) {
    if (am) am->StartWin.Play();
    if (wordStars) wordStars->SetActive(true);
  }
  if (dm->afterGame && wordsBackText) {
    // The list's size is passed as the upper bound, so this relies on SystemRandom leaving that
    // bound out; 14 would be past the last good word.
    if (dm->gameWin)
      wordsBackText->SetText(GoodWords[RandomHelper::SystemRandom(0, static_cast<int>(GoodWords.size()))]);
    else
      wordsBackText->SetText(BadWords[RandomHelper::SystemRandom(0, static_cast<int>(BadWords.size()))]);
    Node* word = wordsBackText->node();
    Tweens::Kill(word);
    word->SetLocalScale({0, 0, 0});
    Tweens::Scale(word, 1.0f, kWordPopSeconds).SetEase(Ease::OutElastic, kWordAmplitude, kWordPeriod);
  }
  if (dm->levelCoins > 0) GetCoinsFromGame();
  // The later threshold is tried first and, on success, marks both requests as done, so the
  // earlier one does not follow on the next visit. If MakeNativeReview returns false, the flags
  // stay clear and the request is tried again next time.
  if (dm->curLevel >= RSettings::GetInt(RSettings::NotifLevel2) && !dm->reviewLevel2Showed) {
    if (dm->MakeNativeReview()) {
      dm->reviewLevel1Showed = true;
      dm->reviewLevel2Showed = true;
    }
  } else if (dm->curLevel >= RSettings::GetInt(RSettings::NotifLevel1) && !dm->reviewLevel1Showed) {
    if (dm->MakeNativeReview()) dm->reviewLevel1Showed = true;
  }
  started_ = true;
}

// The total is credited at once and only the label lags behind. With 120 coins and 25 earned,
// curCoins becomes 145 immediately, the label counts from 120 to 145 and ten icons fly. Clearing
// levelCoins keeps the same level from being paid twice.
void StartUIController::GetCoinsFromGame() {
  const int from = dm->curCoins;
  const int coins = dm->levelCoins;
  dm->curCoins += coins;
  TextLabelUpdate(allCoinsText, from, dm->curCoins, kCountDelay);
  MakeCoins(playBtnText ? playBtnText->node()->position() : Vec3{}, std::min(coins, kMaxFlyingCoins));
  dm->levelCoins = 0;
}

// Only animates; the caller must already have taken the coins off curCoins. After spending 50 with
// 200 left, the label counts from 250 down to 200 without a delay.
void StartUIController::SpendCoins(int ammount) { TextLabelUpdate(allCoinsText, dm->curCoins + ammount, dm->curCoins, 0); }

void StartUIController::TextLabelUpdate(Text* label, int from, int to, float delay) {
  if (!label) return;
  StartRoutine(CountLabel(label, from, to, delay));
}

// Eases the number with 3a² - 2a³, slow at both ends. A quarter of the way from 0 to 100 the
// factor is 0.15625 and the label shows 15, as the fraction is cut off. The last pass has a = 1,
// so the label ends exactly on the target however long the frame was.
Routine StartUIController::CountLabel(Text* label, int from, int to, float delay) {
  co_await Wait(delay);
  float t = 0;
  do {
    t += Time::deltaTime();
    const float a = std::clamp(t / kCountSeconds, 0.0f, 1.0f);
    const float s = 3 * a * a - 2 * a * a * a;
    // The sum is done in double because a float cannot hold every whole number above 16,777,216.
    SetNumber(label, static_cast<int>(static_cast<double>(to) * s + static_cast<double>(from) * (1 - s)));
    if (t < kCountSeconds) co_await NextFrame();
  } while (t < kCountSeconds);
}

Node* StartUIController::TakeCoin() {
  if (coinPool.empty()) return nullptr;
  // The oldest in the air lands at once when every icon flies.
  Node* coin = coinPool[nextCoin_];
  // Goes round the pool in order, so the next icon taken is the one used longest ago.
  nextCoin_ = (nextCoin_ + 1) % coinPool.size();
  Tweens::Kill(coin);
  return coin;
}

// The start point is a world position, while the landing point is local to the counter, which is
// the coins' parent. Without a counter icon or a positive count nothing flies; the credit itself
// is made elsewhere and is not affected.
void StartUIController::MakeCoins(Vec3 pos, int count) {
  if (count <= 0 || !coinAddIcon) return;
  Vec3 offset{};
  const Vec3 target = coinAddIcon->localPosition();
  Node* icon = coinAddIcon;
  AudioManager* sound = am;
  for (int i = 0; i < count; ++i) {
    Node* coin = TakeCoin();
    if (!coin) return;
    coin->SetActive(true);
    coin->SetPosition(pos);
    // The offset adds up from coin to coin and is not reset, so the burst wanders: the first coin
    // stays within 80 units on each axis, the tenth may be up to 800 away.
    offset.x += static_cast<float>(RandomHelper::SystemRandom(-kCoinSpread, kCoinSpread));
    offset.y += static_cast<float>(RandomHelper::SystemRandom(-kCoinSpread, kCoinSpread));
    Tweens::Move(coin, pos + offset, kCoinSpreadSeconds).SetEase(Ease::OutSine);
    // The flight waits until the 0.5 s spread is over, so the two moves do not pull on the coin
    // together. The tenth coin leaves at 1.7 s and lands at 2.2 s.
    Tweens::LocalMove(coin, target, kCoinFlightSeconds)
        .SetEase(Ease::InSine)
        .SetDelay(kCoinFirstDelay + kCoinStepDelay * static_cast<float>(i))
        .OnComplete([coin, icon, sound] {
          coin->SetActive(false);
          // Coins land 0.1 s apart but the icon needs 0.2 s to settle, so the running tween is
          // stopped before the bump starts afresh from 1.1.
          Tweens::Kill(icon);
          icon->SetLocalScale({kCoinLandScale, kCoinLandScale, kCoinLandScale});
          Tweens::Scale(icon, 1.0f, kIconSettleSeconds);
          if (sound) sound->Coin.Play();
        });
    coin->SetLocalScale({1, 1, 1});
  }
}

void StartUIController::PlayPressed() {
  // Presses during the half second before the load are ignored; each would otherwise start another
  // PlayGame routine and another load.
  if (playing_) return;
  playing_ = true;
  dm->privacyConfirmed = true;
  StartRoutine(PlayGame());
}

Routine StartUIController::PlayGame() {
  if (AdsMediationManager* ads = AdsMediationManager::Instance())
    ads->TrackEvent(LogKeys::BallPlay, {{"type", static_cast<int>(dm->curSkin)}});
  gs->CloseSplash();
  co_await Wait(kPlayCoverSeconds);
  SceneManager::LoadSceneAsync(SceneName(SceneId::Game));
  co_await NextFrame();
}

// Guards the Play keys, so that Enter or Space cannot start the game from behind a popup. The
// cloud panel needs no check of its own, since it opens over the settings, which are checked.
bool StartUIController::bareMenu() const {
  if (!Shown(mainNiode) || playing_ || chestOnScreen) return false;
  for (const Node* panel : {infoPopupNode, settingsNode})
    if (Shown(panel)) return false;
  if (storeNode && Shown(storeNode->node())) return false;
  if (freeChestNode && Shown(freeChestNode->node())) return false;
  if (skipNode && Shown(skipNode->node())) return false;
  return !LeaderboardScreen::current();
}

void StartUIController::Update() {
  if (giftNode) giftNode->Upd();
  if (wordsBackText) {
    wRotT += Time::deltaTime();
    // Maps the sine from -1..1 to 0..1, and then to a tilt of -3 to 3 degrees. At time 0 that
    // gives 0.5 and a level banner; a full swing takes about 6.3 s.
    const float a = std::clamp((std::sin(wRotT) + 1) / 2, 0.0f, 1.0f);
    wRot.z = -3 + 6 * a;
    wordsBackText->node()->SetLocalEulerAngles(wRot);
  }
  // The leaderboard over the menu takes its own back key.
  if (Input::backKeyDown() && !LeaderboardScreen::current()) BackKey();
  if (bareMenu()) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      const Touch& t = Input::GetTouch(i);
      // Only key and gamepad presses count here. Finger touches go through the Play button's own
      // click.
      if (t.phase == TouchPhase::Began && (t.source == TouchSource::Key || t.source == TouchSource::Gamepad)) {
        PlayPressed();
        break;
      }
    }
  }
}

// Closes one thing per press, with panels that lie over others tested first. The store goes
// through CloseStore, because hiding its node alone would leave the main panel hidden too.
void StartUIController::BackKey() {
  if (Shown(infoPopupNode)) {
    CloseInfoPopupNode();
  } else if (freeChestNode && Shown(freeChestNode->node())) {
    // Hides it and reports it closed, unless the chest is opening: a paid opening pays out.
    freeChestNode->Close();
  } else if (storeNode && Shown(storeNode->node())) {
    CloseStore();
  } else if (cloudProgress && Shown(cloudProgress->node())) {
    // It opens over the settings, so it closes first; a read or merge under way still reports.
    cloudProgress->node()->SetActive(false);
  } else if (Shown(settingsNode)) {
    settingsNode->SetActive(false);
  } else if (skipNode && Shown(skipNode->node())) {
    skipNode->node()->SetActive(false);
  }
}

}  // namespace zz
