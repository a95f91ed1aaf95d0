// DataManager: the player's lasting progress and the few values one run hands between scenes.
//
//   DataManager* dm = DataManager::instance();   // created on first access, lives for the run
//   dm->curCoins += 50;                          // stored and saved at once; OnCoinsChanged
//   if (dm->soundMute) ...                       // read from the store on every access
//   dm->bestScore = dm->curLevel;                // assigns the value, raises OnBestScoreChanged
//   dm->SetBallState(7, -2);                     // ball 7 locked, two of its videos watched
//   auto token = DataManager::OnMusicMuteChanged.Add([](bool muted) { ... });
//
// Nothing stored is cached here: each property reads and writes SPrefs (the two notification
// flags SecurePrefs) on every access, so two DataManagers on one store always agree.
//
// The platform services it calls (local notifications, the leaderboard, haptics support,
// analytics, the rewarded-video events, the store page) come through DataManagerServices, which
// the services layer installs before the splash brings DataManager up. Without one installed
// they answer as a device that has none of them: nothing is scheduled or reported, haptics are
// unsupported.
//
// Main thread only; the creation of the instance is locked.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/saturating.h"

#include <cstdint>
#include <mutex>
#include <string_view>
#include <type_traits>

namespace zz {

class TimeManager;

// What DataManager needs from the platform services above it.
class DataManagerServices {
 public:
  virtual ~DataManagerServices() = default;
  // The ad network's own events for a rewarded video shown on screen and closed again.
  virtual Event<>& RewardedVideoDisplayed() = 0;
  virtual Event<>& RewardedVideoHidden() = 0;
  // Whether the system lets the game post notifications.
  virtual bool NotificationsEnabled() = 0;
  // Registers the game's notification channel (on phones this also asks for permission).
  virtual void RegisterForNotifications() = 0;
  virtual void ScheduleNotification(std::string_view alertBody, std::int64_t delaySeconds) = 0;
  virtual void CancelAllNotifications() = 0;
  virtual void ReportScore(std::string_view leaderboardName, std::int64_t score) = 0;
  virtual void ShowLeaderboard() = 0;
  virtual bool HapticsSupported() = 0;
  virtual void TrackEvent(std::string_view eventType) = 0;
  virtual void OpenStorePage() = 0;
  // True when a native review prompt was requested.
  virtual bool RequestNativeReview() = 0;
};

namespace detail {
// Through SPrefs: a missing or unreadable value reads as the default; a write is saved at once.
std::int32_t ReadStored(std::string_view key, std::int32_t defaultValue);
bool ReadStored(std::string_view key, bool defaultValue);
void WriteStored(std::string_view key, std::int32_t value);
void WriteStored(std::string_view key, bool value);
}  // namespace detail

// One stored int or bool of the player behind a plain property: reading converts, assigning
// writes through SPrefs (saved at once) and then raises the property's event with the value.
template <class T>
class StoredValue {
  static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool>);

 public:
  using Changed = void (*)(T written);
  constexpr StoredValue(std::string_view key, T defaultValue, Changed changed = nullptr)
      : key_(key), default_(defaultValue), changed_(changed) {}
  StoredValue(const StoredValue&) = delete;

  T get() const { return detail::ReadStored(key_, default_); }
  void set(T value) {
    detail::WriteStored(key_, value);
    if (changed_) changed_(value);
  }
  operator T() const { return get(); }
  T operator=(T value) {
    set(value);
    return value;
  }
  // Another property's value, not the property itself.
  T operator=(const StoredValue& other) { return *this = other.get(); }
  // Stop at the int's limits: a stored value edited to an end never overflows.
  T operator+=(T delta)
    requires std::is_same_v<T, std::int32_t>
  {
    return *this = SaturatingAdd(get(), delta);
  }
  T operator-=(T delta)
    requires std::is_same_v<T, std::int32_t>
  {
    return *this = SaturatingSub(get(), delta);
  }

  std::string_view key() const { return key_; }
  T defaultValue() const { return default_; }

 private:
  std::string_view key_;
  T default_;
  Changed changed_;
};

// A flag of the platform services kept through SecurePrefs: a missing key reads false. A write
// is saved at once, so the player's notification switch survives a crash like everything else.
class SecureFlag {
 public:
  constexpr explicit SecureFlag(std::string_view key) : key_(key) {}
  SecureFlag(const SecureFlag&) = delete;

  bool get() const;
  void set(bool value);
  operator bool() const { return get(); }
  bool operator=(bool value) {
    set(value);
    return value;
  }
  bool operator=(const SecureFlag& other) { return *this = other.get(); }
  std::string_view key() const { return key_; }

 private:
  std::string_view key_;
};

class DataManager : public Component {
 public:
  // --- the one instance ---
  // Created on first access: Init() under the creation lock.
  static DataManager* instance();
  // Takes a DataManager already in the loaded scenes, or creates the persistent node
  // "DataManager", initialises it (trusted time, rewarded-video events) and writes the
  // first-run defaults. A DataManager found in a scene is taken as it is.
  static DataManager* Init();

  // Installs the platform services (not owned; null: none). Install them before Init(), and
  // uninstall them (null) before they go: the live DataManager moves its subscriptions along.
  static void SetServices(DataManagerServices* services);
  static DataManagerServices& services();

  // --- events, raised synchronously after the write ---
  static inline Event<> OnCoinsChanged;
  static inline Event<> OnSoundMuteChanged;
  static inline Event<bool> OnMusicMuteChanged;  // the new music-mute flag
  static inline Event<> OnBestScoreChanged;
  // Listened to by the settings panel; nothing raises it.
  static inline Event<> OnUserLoggedChanged;

  // --- stored progress ---
  StoredValue<std::int32_t> curCoins{"kgcc", 0, [](std::int32_t) { OnCoinsChanged.Invoke(); }};
  // 0-based index of the level that Play starts.
  StoredValue<std::int32_t> curLevel{"kglc", 0};
  // The highest level index reached.
  StoredValue<std::int32_t> bestScore{"kgbs", 0, [](std::int32_t) { OnBestScoreChanged.Invoke(); }};
  StoredValue<std::int32_t> curSkin{"kgcsk", 0};
  // Coins of the last won level not yet credited to curCoins.
  StoredValue<std::int32_t> levelCoins{"kglcc", 0};
  StoredValue<bool> showTutor{"kgst", true};
  // 1 or more: the timed gift is ready.
  StoredValue<std::int32_t> giftFree{"knglf", 1};
  StoredValue<std::int32_t> chestsFree{"kngfc", 2};
  StoredValue<bool> soundMute{"kngsm", false, [](bool) { OnSoundMuteChanged.Invoke(); }};
  StoredValue<bool> musicMute{"kngmm", false, [](bool muted) { OnMusicMuteChanged.Invoke(muted); }};
  StoredValue<bool> vibroMute{"kngvm", false};
  // Ours: fewer, softer flashes in play (no background flash on wall hits, dimmer win and loss
  // flashes, no camera shake).
  StoredValue<bool> reduceFlashing{"kngrf", false};
  // The player has pressed Play once, accepting the terms and the privacy notice.
  StoredValue<bool> privacyConfirmed{"kngpc", false};
  StoredValue<bool> reviewLevel1Showed{"reviewLevel1Showed", false};
  StoredValue<bool> reviewLevel2Showed{"reviewLevel2Showed", false};
  SecureFlag NotificationsEnabledByUser{"kntf"};
  SecureFlag NotificationsAsked{"kntfa"};

  static constexpr std::string_view kFirstRunKey = "kgfr";
  static constexpr std::string_view kBallStateKeyPrefix = "kngab_";
  static constexpr std::string_view kHighLevelLeaderboard = "HIGH_LEVEL";
  static constexpr std::string_view kNotificationsAskEvent = "Notifications_Ask";

  // Ball state: 1 or more owned; 0 locked and untouched; -n locked with n of its unlocking
  // videos watched. Stored under "kngab_" + index in decimal, default 0.
  std::int32_t GetBallState(int index) const;
  void SetBallState(int index, std::int32_t value);
  bool IsBallOwned(int index) const { return GetBallState(index) >= 1; }
  // Rewarded videos already watched towards a locked video ball (0 for any other state).
  int BallVideosWatched(int index) const;

  // --- per-run values (not stored; every application start begins from these) ---
  bool afterGame = false;  // the start scene is entered from a finished level
  bool gameWin = true;     // the last level was won
  int sessionLevels = 0;   // levels since the free chest was last offered
  int playsToShop = 0;     // levels since the store last opened on its own
  int failsToSkip = 0;     // losses in a row
  bool reduceFlashingThisRun = false;  // --reduce-flashing: on for this run, whatever is stored

  // The stored switch, or this run's.
  bool FlashesReduced() const { return reduceFlashingThisRun || reduceFlashing; }

  bool DMHasKey(std::string_view key) const;

  // --- leaderboard ---
  // Raises bestScore to curLevel when curLevel is higher and then reports it; false (nothing
  // written or reported) otherwise. The way back to the start screen after a level calls it.
  bool UpdateBestScore();
  // Reports curLevel to "HIGH_LEVEL".
  void UpdateScores();
  void ReportScoreToGC(std::string_view leaderboardName, std::int64_t score);
  void ShowLeaderboard();

  // --- notifications ---
  bool NotificationsEnabledInSystem();
  // Asks for notification permission once in the game's lifetime.
  void ProcessNotifications();
  void AskForNotificationsPermission();
  // Replaces every scheduled reminder: gift reminders when the gift is still counting down
  // (at the time it is ready, in one day, in one week) and return reminders (in two days,
  // in nine days, in sixteen days), all only when the system and the player allow them.
  void SetLocalNotifications();
  void RemoveLocalNotifications();
  // A reminder text picked at random (UTF-8; valid for the whole run).
  static std::string_view AlertBodyGift();
  static std::string_view AlertBodyReturn();
  static constexpr std::int64_t kReturnDelaysSeconds[3] = {172800, 777600, 1382400};
  static constexpr std::int64_t kLaterGiftDelaysSeconds[2] = {86400, 604800};

  // --- reviews ---
  // Opens the game's page in the app store.
  void MakeReview();
  // True when a native review prompt was requested; this platform has none.
  bool MakeNativeReview();

  // The player's personal data was deleted: mute, freeze game time and input, and wipe the
  // store, so the next start is a first run. The game stays frozen until it is restarted.
  void OnPersonalDataDeletingDetect();

  // The trusted clock is ready: a gift whose four hours are over becomes ready.
  void OnTimeManagerReady(TimeManager* timeManager);

 protected:
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  void Initialize();
  void RunFirstRunCheck();
  void SubscribeVideoEvents();
  void UnsubscribeVideoEvents();

  static inline Ref<DataManager> _instance;
  static inline std::mutex _lock;

  Event<>* displayedEvent_ = nullptr;
  Event<>* hiddenEvent_ = nullptr;
  Event<>::Token displayedToken_ = 0;
  Event<>::Token hiddenToken_ = 0;
  Event<TimeManager*>::Token timeToken_ = 0;
  bool subscribedToTime_ = false;
};

}  // namespace zz
