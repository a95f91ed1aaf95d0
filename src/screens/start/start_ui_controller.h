// StartUIController: the start screen, the menu between levels. It shows the level and the coins,
// greets a returning player with a praise or consolation word, credits the last level's coins
// with a count-up and a flight of coin icons, may open the free chest or the ball store on its
// own, and starts the game when the player presses Play. The gift, chest, store, skip and
// cloud merge reach it through `instance` (and the gift and chest through StartScreenRewards).
//
//   StartUIController* sui = BuildStartScene(...)   // src/screens/start/start_scene.h
//   StartUIController::instance->GetCoinsFromGift(50);   // counted in, 10 coins fly
//   StartUIController::instance->UpdateAfterSkip();      // "PLAY", "LEVEL n"
//
// Entry states: a fresh launch (afterGame false: "PLAY", the logo, no sound, no word) or after
// a level (afterGame true: the banner in the win or loss colour, StartWin or StartLoose, a word,
// the level's coins counted in). Play confirms the privacy notice, sends "BallPlay_", closes the
// cover and loads "Game" 0.5 s later. The back key closes the first open of: the info popup,
// the chest, the store, the settings, the skip offer; on the bare menu it does nothing. Space,
// Enter or the gamepad's A press Play while the bare menu shows.
//
// Flying coins come from a pool made with the scene, so a shown menu never allocates. Times
// are scaled game seconds; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "screens/start/start_screen_rewards.h"
#include "screens/start_screen_link.h"

#include <array>
#include <string_view>
#include <vector>

namespace zz {

class AudioManager;
class BallSettings;
class CloudProgressNodeScript;
class DataManager;
class FreeChestNodeScript;
class FreeCoinsScript;
class GiftScript;
class GlobalSplash;
class Image;
class Material;
class Node;
class SkipNodeScript;
class StoreUIController;
class Text;
class UIButton;

class StartUIController : public Component, public StartScreenRewards, public StartScreenLink {
 public:
  static inline Ref<StartUIController> instance;

  static constexpr std::array<std::string_view, 14> GoodWords{
      "FANTASTIC!", "BRILLIANT!", "NIFTY!", "NEAT!", "SHARP!", "GREAT!", "BOO-YAH!",
      "SPOT-ON!", "TOP NOTCH!", "WELL DONE!", "GOOD JOB!", "YOU ROCK!", "COOL!", "AWESOME!"};
  static constexpr std::array<std::string_view, 4> BadWords{"ALACK!", "OOPS!", "OUCH!", "TRY AGAIN!"};
  static constexpr std::string_view NO_INTERNET_CONNECTION_MSG = "No internet connection";
  static constexpr int kMaxFlyingCoins = 10;
  static constexpr float kCountSeconds = 1;     // a count-up's length
  static constexpr float kCountDelay = 1;       // before a credit's count-up starts
  static constexpr float kPlayCoverSeconds = 0.5f;

  // --- scene references (set by BuildStartScene) ---
  Node* mainNiode = nullptr;
  StoreUIController* storeNode = nullptr;  // the ball store panel
  FreeChestNodeScript* freeChestNode = nullptr;
  GiftScript* giftNode = nullptr;
  FreeCoinsScript* freeCoinsNode = nullptr;
  Node* settingsNode = nullptr;
  Node* infoPopupNode = nullptr;  // has a child label "Message" (somewhere under it)
  SkipNodeScript* skipNode = nullptr;
  Node* skipBtn = nullptr;  // shown after "FailsToSkip" losses in a row
  Text* playLevelText = nullptr;
  Text* playBtnText = nullptr;
  Text* allCoinsText = nullptr;
  Node* coinAddBtn = nullptr;
  Node* coinAddIcon = nullptr;  // a child of coinAddBtn
  Node* claimNode = nullptr;
  Node* mainLogoGO = nullptr;
  Node* wordsBack = nullptr;
  Text* wordsBackText = nullptr;
  Material* wbMat = nullptr;
  Node* wordStars = nullptr;
  UIButton* storeBtn = nullptr;
  Image* ballShopIcon = nullptr;
  Node* storeNotifGO = nullptr;
  Node* settingsBG = nullptr;
  Node* termsAndPrivacyButton = nullptr;
  Node* progressButton = nullptr;
  CloudProgressNodeScript* cloudProgress = nullptr;  // the cloud merge panel, over the settings
  Image* soundIcon = nullptr;
  Image* musicIcon = nullptr;
  Image* notifIcon = nullptr;
  Image* vibrateIcon = nullptr;
  Image* flashIcon = nullptr;  // the reduced-flashing switch (ours)
  std::array<std::string_view, 8> settingsIcons{};  // picture names, see UpdateSettings
  // The coin icons that fly into the counter (made with the scene, children of coinAddBtn).
  std::vector<Node*> coinPool;
  BallSettings* balls = nullptr;

  // Whether the device has any network now (the platform's reachability; tests swap it).
  static bool DeviceHasNetwork();
  static inline bool (*hasNetwork)() = &DeviceHasNetwork;

  // --- state ---
  bool chestOnScreen = false;
  Vec3 wRot{};
  float wRotT = 0;

  // --- menu flow ---
  void SwitchMain();
  void PlayPressed();
  void TextLabelUpdate(Text* label, int from, int to, float delay);
  void MakeCoins(Vec3 pos, int count);
  void GetCoinsFromGame();
  void SpendCoins(int ammount) override;
  void UpdWeaponsSettings();

  // --- rewards, popups and settings ---
  void UpdFreeCoinsBtn();
  void WatchRewardAD();
  void GetCoinsFromVideo(int ammount);
  void GetCoinsFromGift(int ammount) override;
  void OpenFreeChest();
  void FreeChestClaim(int ammount) override;
  void ChestClosed() override;
  void UpdateMarketIcon(bool forceClose) override;
  void OpenSettings();
  void CloseSettings();
  void SoundPressed();
  void MusicPressed();
  void VibroPressed();
  void FlashPressed();  // reduced flashing on or off
  void NotifPressed();
  void UpdateSettings();
  void ShowGC();
  void RatePressed();
  void TermsAndPrivacyPressed();
  void TermsPressed();
  void PrivacyPressed();
  void OpenNoInternetConnectionPopup() override;
  void OpenInfoPopupNode(std::string_view message);
  void CloseInfoPopupNode();
  void DebugPopup();
  void DebugPopup2();
  void UpdateAfterSkip();
  void UpdateAfterSync();
  void UpdateAfterCloud(bool success) override;
  // The store button, and the store's own close: the store opens over the main panel or goes.
  void OpenStore();
  void CloseStore();
  // The skip button: offers the skip.
  void OpenSkip();
  // Whether the skip button shows: "FailsToSkip" losses in a row (at least one).
  static bool SkipOffered(int failsInARow, int failsToSkip);
  // Whether some locked ball (index 1 and up, stored state 0) costs "coins_N" with N <= coins.
  static bool CanBuySomeBall(const BallSettings& balls, const DataManager& dm);

  // The bare main menu shows: no popup or panel over it.
  bool bareMenu() const;
  // Play was pressed: the way to the game is under way.
  bool playing() const { return playing_; }
  // The start sequence has run to its end.
  bool started() const { return started_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetupUIForAndroid();
  void Variables();
  void BackKey();
  void CreditCoins(int ammount, Vec3 from);
  void LabelOfLevel();
  Routine StartSequence();
  Routine PlayGame();
  Routine CountLabel(Text* label, int from, int to, float delay);
  Node* TakeCoin();

  DataManager* dm = nullptr;
  AudioManager* am = nullptr;
  GlobalSplash* gs = nullptr;
  bool playing_ = false;
  bool started_ = false;
  size_t nextCoin_ = 0;
};

}  // namespace zz
