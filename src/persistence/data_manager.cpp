#include "persistence/data_manager.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/ui/ui_system.h"
#include "persistence/default_settings.h"
#include "persistence/my_debug.h"
#include "persistence/random_helper.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"
#include "persistence/time_manager.h"

#include <charconv>
#include <cstring>

namespace zz {
namespace {

// A device without any of the platform services: nothing is scheduled, reported or opened.
class NoServices : public DataManagerServices {
 public:
  // Real event objects are needed even here, because SubscribeVideoEvents adds its listeners
  // without asking which services it got.
  Event<>& RewardedVideoDisplayed() override { return displayed_; }
  Event<>& RewardedVideoHidden() override { return hidden_; }
  bool NotificationsEnabled() override { return false; }
  void RegisterForNotifications() override {}
  void ScheduleNotification(std::string_view, std::int64_t) override {}
  void CancelAllNotifications() override {}
  void ReportScore(std::string_view, std::int64_t) override {}
  void ShowLeaderboard() override {}
  bool HapticsSupported() override { return false; }
  void TrackEvent(std::string_view) override {}
  void OpenStorePage() override {}
  bool RequestNativeReview() override { return false; }

 private:
  Event<> displayed_;
  Event<> hidden_;
};

NoServices g_noServices;
DataManagerServices* g_services = nullptr;

// "kngab_" + index in decimal, without touching the heap (the store reads happen in menus, but
// nothing here needs to allocate).
class BallKey {
 public:
  // Index 7 gives "kngab_7". The 6-character prefix and the longest int, "-2147483648" with 11
  // characters, take 17 of the 32 bytes; a prefix beyond 21 characters could run out of room.
  explicit BallKey(int index) {
    const std::string_view prefix = DataManager::kBallStateKeyPrefix;
    std::memcpy(text_, prefix.data(), prefix.size());
    const auto end = std::to_chars(text_ + prefix.size(), text_ + sizeof text_, index).ptr;
    size_ = static_cast<size_t>(end - text_);
  }
  // The view points into this object and has no terminating zero, so it must not outlive the key.
  // A temporary passed straight to a store call lasts until that call returns.
  operator std::string_view() const { return {text_, size_}; }

 private:
  char text_[32];
  size_t size_;
};

}  // namespace

// --- stored values ---

namespace detail {
std::int32_t ReadStored(std::string_view key, std::int32_t defaultValue) { return SPrefs::GetInt(key, defaultValue); }
bool ReadStored(std::string_view key, bool defaultValue) { return SPrefs::GetBool(key, defaultValue); }
void WriteStored(std::string_view key, std::int32_t value) { SPrefs::SetInt(key, value); }
void WriteStored(std::string_view key, bool value) { SPrefs::SetBool(key, value); }
}  // namespace detail

// The HasKey test makes a missing key read as false, whatever GetBool would give for it.
bool SecureFlag::get() const { return SecurePrefs::HasKey(key_) && SecurePrefs::GetBool(key_); }

void SecureFlag::set(bool value) {
  SecurePrefs::SetBool(key_, value);
  SecurePrefs::Save();
}

// --- the instance ---

DataManager* DataManager::instance() {
  // Once the instance exists, this returns without taking the lock. It also serves calls made
  // while Initialize() runs under the lock: std::mutex is not recursive, so locking it again on
  // the same thread would hang.
  if (DataManager* dm = _instance.get()) return dm;
  std::lock_guard<std::mutex> guard(_lock);
  return Init();
}

// Does not take the lock itself; instance() holds it around this call. A DataManager found in the
// scene skips Initialize() and the first-run check.
DataManager* DataManager::Init() {
  if (!_instance) {
    if (DataManager* found = World::FindObjectOfType<DataManager>()) _instance = found;
  }
  if (!_instance) {
    Node* node = Node::Create("DataManager");
    DataManager* dm = node->AddComponent<DataManager>();
    // Set before Initialize() and the first-run check, so that listeners they trigger can already
    // reach the instance.
    _instance = dm;
    Node::DontDestroyOnLoad(node);
    dm->Initialize();
    dm->RunFirstRunCheck();
  }
  return _instance.get();
}

void DataManager::SetServices(DataManagerServices* services) {
  // The live DataManager follows the swap, so it never listens to services that are gone.
  DataManager* dm = _instance.get();
  // Must come before subscribing again, which overwrites the stored event pointers and tokens and
  // would leave the old listeners impossible to remove.
  if (dm) dm->UnsubscribeVideoEvents();
  g_services = services;
  if (dm) dm->SubscribeVideoEvents();
}

DataManagerServices& DataManager::services() { return g_services ? *g_services : g_noServices; }

void DataManager::Initialize() {
  // Subscribed before the clock starts: without server time it is ready within Initialize().
  timeToken_ = TimeManager::OnTimeManagerUpdated.Add([self = Ref<DataManager>(this)](TimeManager* tm) {
    if (DataManager* dm = self.get()) dm->OnTimeManagerReady(tm);
  });
  // Tells OnDestroy that there is a token to remove; it stays false on an instance that never ran
  // Initialize().
  subscribedToTime_ = true;
  if (TimeManager* tm = TimeManager::Instance()) tm->Initialize();

  SubscribeVideoEvents();
}

// A rewarded video silences the music while it plays; the stored switch is left alone.
void DataManager::SubscribeVideoEvents() {
  DataManagerServices& s = services();
  // The events themselves are kept, so unsubscribing reaches the ones that were joined even after
  // services() has begun to return something else.
  displayedEvent_ = &s.RewardedVideoDisplayed();
  hiddenEvent_ = &s.RewardedVideoHidden();
  displayedToken_ = displayedEvent_->Add([self = Ref<DataManager>(this)] {
    if (self) OnMusicMuteChanged.Invoke(true);
  });
  hiddenToken_ = hiddenEvent_->Add([self = Ref<DataManager>(this)] {
    // Reads the stored switch when the video closes, so a player who had muted the music keeps it
    // muted.
    if (DataManager* dm = self.get()) OnMusicMuteChanged.Invoke(dm->musicMute);
  });
}

void DataManager::UnsubscribeVideoEvents() {
  if (displayedEvent_) displayedEvent_->Remove(displayedToken_);
  if (hiddenEvent_) hiddenEvent_->Remove(hiddenToken_);
  // Cleared so that a second call does nothing, as when OnDestroy follows an earlier unsubscribe.
  displayedEvent_ = hiddenEvent_ = nullptr;
}

void DataManager::RunFirstRunCheck() {
  // Both the flag and the coin entry must be present to skip the defaults. If either is gone,
  // coins go back to 0 and the tutorial is shown again.
  if (SPrefs::GetInt(kFirstRunKey, 0) != 0 && SPrefs::HasKey(curCoins.key())) return;
  // Assigning 0 also creates the coin entry, which the test above looks for at the next start.
  curCoins = 0;
  showTutor = true;
  SPrefs::SetInt(kFirstRunKey, 1);
  // Vibration starts muted on a device without haptics and unmuted on one that has them.
  vibroMute = !services().HapticsSupported();
}

void DataManager::OnDestroy() {
  if (subscribedToTime_) TimeManager::OnTimeManagerUpdated.Remove(timeToken_);
  subscribedToTime_ = false;
  UnsubscribeVideoEvents();
}

void DataManager::OnTimeManagerReady(TimeManager* timeManager) {
  MyDebug::Green("OnTimeManagerReady");
  if (!timeManager) return;
  const std::string_view key = DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME;
  // The key exists only while a gift is counting down, and a remaining time of zero or less means
  // the wait is over.
  if (timeManager->HasKey(key) && timeManager->FireTimeWithTimeInterval(DefaultSettings::giftFreeTime, key) <= 0) {
    // Removed so that the same finished countdown cannot grant the gift again at a later start.
    timeManager->RemoveKey(key);
    giftFree = 1;
  }
}

// --- balls and keys ---

std::int32_t DataManager::GetBallState(int index) const { return SPrefs::GetInt(BallKey(index), 0); }

void DataManager::SetBallState(int index, std::int32_t value) { SPrefs::SetInt(BallKey(index), value); }

int DataManager::BallVideosWatched(int index) const {
  const std::int32_t state = GetBallState(index);
  // State -2 gives 2 videos, while 0 and owned states give 0. Plain negation would overflow for
  // the lowest 32-bit value, which has no positive counterpart.
  return state < 0 ? SaturatingNegate(state) : 0;
}

bool DataManager::DMHasKey(std::string_view key) const { return SPrefs::HasKey(key); }

// --- leaderboard ---

bool DataManager::UpdateBestScore() {
  const std::int32_t level = curLevel;
  // An equal level counts as no improvement. With a best of 5, level 5 returns false, while level
  // 7 stores 7 and reports it.
  if (bestScore >= level) return false;
  bestScore = level;
  UpdateScores();
  return true;
}

void DataManager::UpdateScores() { ReportScoreToGC(kHighLevelLeaderboard, curLevel); }

void DataManager::ReportScoreToGC(std::string_view leaderboardName, std::int64_t score) {
  services().ReportScore(leaderboardName, score);
}

void DataManager::ShowLeaderboard() { services().ShowLeaderboard(); }

// --- notifications ---

bool DataManager::NotificationsEnabledInSystem() { return services().NotificationsEnabled(); }

void DataManager::ProcessNotifications() {
  if (NotificationsAsked) return;
  // Stored before asking, so a game closed during the request does not ask again at the next
  // start.
  NotificationsAsked = true;
  AskForNotificationsPermission();
}

void DataManager::AskForNotificationsPermission() {
  services().TrackEvent(kNotificationsAskEvent);
  services().RegisterForNotifications();
  // Records the player's switch as on without waiting for the system's answer;
  // SetLocalNotifications checks the system's permission separately.
  NotificationsEnabledByUser = true;
}

void DataManager::OnApplicationFocus(bool hasFocus) {
  if (hasFocus)
    RemoveLocalNotifications();
  else
    SetLocalNotifications();
}

void DataManager::SetLocalNotifications() {
  DataManagerServices& s = services();
  // Runs before the permission test, so reminders from an earlier call are cleared even when
  // notifications have since been switched off. It also keeps repeated calls from piling up
  // duplicates.
  s.CancelAllNotifications();
  if (!NotificationsEnabledInSystem() || !NotificationsEnabledByUser) return;

  const TimeManager* tm = TimeManager::Instance();
  // Without a clock the full gift interval is assumed, as if the countdown had just begun.
  const std::int64_t untilGift =
      tm ? tm->FireTimeWithTimeInterval(DefaultSettings::giftFreeTime, DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME)
         : DefaultSettings::giftFreeTime;
  // With 3600 seconds left, gift reminders go out after 3600, 86400 and 604800 seconds. At zero or
  // less the gift is already due, and only the return reminders are set.
  if (untilGift >= 1) {
    s.ScheduleNotification(AlertBodyGift(), untilGift);
    for (std::int64_t delay : kLaterGiftDelaysSeconds) s.ScheduleNotification(AlertBodyGift(), delay);
  }
  for (std::int64_t delay : kReturnDelaysSeconds) s.ScheduleNotification(AlertBodyReturn(), delay);
}

void DataManager::RemoveLocalNotifications() { services().CancelAllNotifications(); }

std::string_view DataManager::AlertBodyGift() {
  const auto& texts = DefaultSettings::FreeGiftNotifText;
  // The size is passed as the upper bound, so this counts on SystemRandom leaving that bound out;
  // the list must not be empty.
  return texts[static_cast<size_t>(RandomHelper::SystemRandom(0, static_cast<int>(texts.size())))];
}

std::string_view DataManager::AlertBodyReturn() {
  const auto& texts = DefaultSettings::ReturnNotifText;
  return texts[static_cast<size_t>(RandomHelper::SystemRandom(0, static_cast<int>(texts.size())))];
}

// --- reviews ---

void DataManager::MakeReview() { services().OpenStorePage(); }

bool DataManager::MakeNativeReview() { return services().RequestNativeReview(); }

// --- personal data ---

void DataManager::OnPersonalDataDeletingDetect() {
  // Both mutes come before the wipe: assigning them raises the events that tell listeners at once,
  // and DeleteAll then removes the stored values. Assigned afterwards, they would put entries back
  // into the emptied store.
  soundMute = true;
  musicMute = true;
  Time::SetTimeScale(0);
  UISystem::Get().SetInputEnabled(false);
  SPrefs::DeleteAll();
  // Committed at once: the player asked for the data to go, and the restart that ends the
  // frozen game must find it gone even if the process is killed.
  SPrefs::Save();
}

}  // namespace zz
