// DataManager: the player's progress over the preference store, its events, the reminders it
// schedules when the game loses focus, and the services it reports to.
#include "persistence/data_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/ui/ui_system.h"
#include "engine/storage/preference_store.h"
#include "persistence/default_settings.h"
#include "persistence/remote_config.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"
#include "persistence/stored_keys.h"
#include "persistence/time_manager.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

// Records what DataManager asks of the platform.
class FakeServices : public DataManagerServices {
 public:
  // The text is an owned string because ScheduleNotification receives only a view, whose
  // characters need not outlive the call.
  struct Scheduled {
    std::string text;
    std::int64_t delay;
  };
  Event<>& RewardedVideoDisplayed() override { return displayed; }
  Event<>& RewardedVideoHidden() override { return hidden; }
  bool NotificationsEnabled() override { return systemAllows; }
  void RegisterForNotifications() override { ++registered; }
  // Two records are kept: ops is the full order of calls, while scheduled holds only what is still
  // pending. One schedule followed by one cancel leaves two entries in ops and nothing in
  // scheduled.
  void ScheduleNotification(std::string_view body, std::int64_t delay) override {
    ops.push_back("schedule");
    scheduled.push_back({std::string(body), delay});
  }
  void CancelAllNotifications() override {
    ops.push_back("cancel");
    scheduled.clear();
  }
  void ReportScore(std::string_view board, std::int64_t score) override {
    reports.push_back(std::string(board) + "=" + std::to_string(score));
  }
  void ShowLeaderboard() override { ++leaderboardShown; }
  bool HapticsSupported() override { return haptics; }
  void TrackEvent(std::string_view name) override { events.emplace_back(name); }
  void OpenStorePage() override { ++storeOpened; }
  bool RequestNativeReview() override { return nativeReview; }

  Event<> displayed, hidden;
  bool systemAllows = true, haptics = true, nativeReview = false;
  int registered = 0, leaderboardShown = 0, storeOpened = 0;
  std::vector<std::string> ops, reports, events;
  std::vector<Scheduled> scheduled;
};

// Counts the raises of DataManager's events while it lives.
struct EventLog {
  // Subscribing in the constructor means that a log counts only what is raised after it is
  // declared. Tests therefore choose its place with care: before Init to see the raises of a first
  // run, after Init to leave them out.
  EventLog() {
    tokens[0] = DataManager::OnCoinsChanged.Add([this] { ++coins; });
    tokens[1] = DataManager::OnSoundMuteChanged.Add([this] { ++sound; });
    // This event carries the mute flag, so the values are kept in order instead of a count. A
    // raise of true then false can be told from two raises of true.
    tokens[2] = DataManager::OnMusicMuteChanged.Add([this](bool m) { music.push_back(m); });
    tokens[3] = DataManager::OnBestScoreChanged.Add([this] { ++best; });
  }
  // The events are static and outlast the log. Each handler captures this, so one left subscribed
  // would write into a destroyed object at the next raise.
  ~EventLog() {
    DataManager::OnCoinsChanged.Remove(tokens[0]);
    DataManager::OnSoundMuteChanged.Remove(tokens[1]);
    DataManager::OnMusicMuteChanged.Remove(tokens[2]);
    DataManager::OnBestScoreChanged.Remove(tokens[3]);
  }
  int coins = 0, sound = 0, best = 0;
  std::vector<bool> music;
  // The slots follow the order of the Add calls: coins, sound, music, best. A token has to go back
  // to the event that issued it, so a new event needs its own slot here and a matching Remove.
  Event<>::Token tokens[4];
};

// Device time at the start of a test, in seconds. It moves only when a test adds to now, which
// keeps the ages of stamps exact to the second.
constexpr std::int64_t kStart = 1'700'000'000;

class DataManagerTest : public ::testing::Test {
 protected:
  // DataManager is not created here. Each test brings it up itself through instance(), Init() or
  // Restart(), so it can first change the fake services or seed the store.
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-dm");
    fs::remove_all(dir);
    // The lambda reads now through this at each call, so adding to now moves the game's clock
    // without installing it again.
    TimeManager::SetDeviceClock([this] { return now; });
    DataManager::SetServices(&fake);
    StartProcess();
  }
  // The engine is reset first, so DataManager is destroyed while its services, clock and store are
  // still in place. The folder goes last, once the store is closed. The time scale is put back
  // because the deletion test leaves it at 0, which would carry over to later tests in the same
  // process.
  void TearDown() override {
    Engine::Get().Reset();
    DataManager::SetServices(nullptr);
    TimeManager::SetDeviceClock(nullptr);
    PreferenceStore::Close();
    Time::SetTimeScale(1);
    fs::remove_all(dir);
  }
  // A new start of the game on the same data folder: the store is read back from disk.
  void StartProcess() {
    // The reset comes before the close so that components of the old run are gone before their
    // store is. Close and Open together drop what was held in memory, so later reads see only what
    // reached the disk.
    Engine::Get().Reset();
    PreferenceStore::Close();
    PreferenceStore::Open(dir.string());
    // This has to follow the reset, because an engine reset forgets the remote values. Set
    // earlier, it would be lost before DataManager starts.
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});  // the device clock, no NTP
  }
  // The old instance is destroyed here, so pointers and references taken from it are dead
  // afterwards. Callers must go on with the returned pointer.
  DataManager* Restart() {
    StartProcess();
    return DataManager::Init();
  }
  // Returns the raw text in the store, without the deciphering that SPrefs does, so tests can
  // check the stored form itself.
  static std::string Stored(std::string_view key) { return PreferenceStore::Current().GetString(key); }

  fs::path dir;
  std::int64_t now = kStart;
  FakeServices fake;
};

TEST_F(DataManagerTest, Tutorial_ProgressOutlivesTheRun) {
  DataManager* dm = DataManager::instance();  // the splash brings it up with Init()
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->curCoins, 0);  // a fresh install
  // Declared after instance(), because the first run writes the coins and raises their event once.
  // Declared earlier, the log would hold 2 instead of 1 after the credit below.
  EventLog log;

  dm->curCoins += 120;  // stored and saved at once
  dm->curLevel = 4;
  dm->bestScore = dm->curLevel;
  dm->SetBallState(3, 1);
  EXPECT_EQ(log.coins, 1);
  EXPECT_EQ(log.best, 1);

  dm->afterGame = true;  // per-run values do not outlive the process
  DataManager* again = Restart();
  EXPECT_EQ(again->curCoins, 120);
  EXPECT_EQ(again->curLevel, 4);
  EXPECT_EQ(again->bestScore, 4);
  EXPECT_TRUE(again->IsBallOwned(3));
  EXPECT_FALSE(again->afterGame);
}

// --- the one instance ---

TEST_F(DataManagerTest, OneInstanceOnAPersistentNodeWithFreshPerRunValues) {
  DataManager* dm = DataManager::instance();
  EXPECT_EQ(DataManager::instance(), dm);
  EXPECT_EQ(DataManager::Init(), dm);
  EXPECT_EQ(dm->nodeName(), "DataManager");
  // Living in the persistent scene is what lets the node outlast the scene load below. In an
  // ordinary scene it would go away with that scene.
  EXPECT_EQ(dm->node()->scene(), SceneManager::persistentScene());
  // An empty scene is enough, since only the change of scene matters. The frames are run after the
  // load so that the pointer is compared once the engine has had its chance to carry it out.
  SceneManager::Register("Any", [](Scene&) {});
  SceneManager::LoadScene("Any");
  Engine::Get().RunFrames(2);
  EXPECT_EQ(DataManager::instance(), dm);

  EXPECT_FALSE(dm->afterGame);
  EXPECT_TRUE(dm->gameWin);
  EXPECT_EQ(dm->sessionLevels, 0);
  EXPECT_EQ(dm->playsToShop, 0);
  EXPECT_EQ(dm->failsToSkip, 0);
}

TEST_F(DataManagerTest, ADataManagerAlreadyInTheSceneIsTakenAsItIs) {
  // The component is attached by hand before anything asks for the instance, so instance() has to
  // find it instead of creating its own. The missing marker shows that adopting it does not go
  // through the first-run step.
  DataManager* placed = Node::Create("Placed")->AddComponent<DataManager>();
  EXPECT_EQ(DataManager::instance(), placed);
  EXPECT_FALSE(SPrefs::HasKey(DataManager::kFirstRunKey));  // no first run for a placed one
}

// --- first run ---

struct FirstRunCase {
  const char* name;
  // False leaves the marker key out altogether, and firstRunMarker is then ignored. That is a
  // different case from a marker stored as 0.
  bool storeFirstRunMarker;
  int firstRunMarker;
  bool storeCoins;
  bool haptics;
  bool expectDefaults;
};

// Adds only the parameter to the fixture. SetUp still runs for each case, so a case starts on an
// empty folder.
class FirstRunTest : public DataManagerTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRunTest, DefaultsAreWrittenOnlyWhenTheMarkerOrTheCoinsAreMissing) {
  const FirstRunCase& c = GetParam();
  fake.haptics = c.haptics;
  // The seeds go into the store that SetUp opened, and Restart reads them back from disk.
  // DataManager thus meets them as the data of an earlier run.
  if (c.storeFirstRunMarker) SPrefs::SetInt(DataManager::kFirstRunKey, c.firstRunMarker);
  if (c.storeCoins) SPrefs::SetInt("kgcc", 350);
  // Both seeds differ from what a first run writes, so the two outcomes can be told apart. With
  // haptics present, vibroMute is seeded true and a first run turns it to false; without haptics
  // it is seeded false and turns to true.
  SPrefs::SetBool("kgst", false);
  SPrefs::SetBool("kngvm", c.haptics);  // the opposite of what a first run would write
  // Declared before Restart to catch raises made during Init. The subscription survives the engine
  // reset because the events belong to the class, not to the instance.
  EventLog log;

  DataManager* dm = Restart();

  if (c.expectDefaults) {
    EXPECT_EQ(dm->curCoins, 0);
    EXPECT_EQ(Stored("kgcc"), SPrefs::encrypt("0"));
    EXPECT_TRUE(dm->showTutor);
    EXPECT_EQ(SPrefs::GetInt(DataManager::kFirstRunKey), 1);
    EXPECT_EQ(dm->vibroMute, !c.haptics);
    EXPECT_EQ(log.coins, 1);
  } else {
    EXPECT_EQ(dm->curCoins, 350);
    EXPECT_FALSE(dm->showTutor);
    EXPECT_EQ(dm->vibroMute, c.haptics);
    // A returning player's coins are only read, and reading raises nothing.
    EXPECT_EQ(log.coins, 0);
  }
  // Never written by a first run: they read their table defaults.
  EXPECT_EQ(dm->giftFree, 1);
  EXPECT_EQ(dm->chestsFree, 2);
  // Reading a default does not store it: the values were read just above, and the keys are still
  // absent.
  EXPECT_FALSE(SPrefs::HasKey("knglf"));
  EXPECT_FALSE(SPrefs::HasKey("kngfc"));
}

// Either missing half is enough for a first run. MarkerZero has 350 coins stored, but a marker of
// 0 counts as no marker, so the coins become 0. CoinsKeyDeleted has the marker at 1 but no coins
// key, with the same result. The case names become part of the test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRunTest,
    ::testing::Values(FirstRunCase{"FreshInstallWithHaptics", false, 0, false, true, true},
                      FirstRunCase{"FreshInstallWithoutHaptics", false, 0, false, false, true},
                      FirstRunCase{"CoinsKeyDeleted", true, 1, false, true, true},
                      FirstRunCase{"MarkerZero", true, 0, true, false, true},
                      FirstRunCase{"ReturningPlayer", true, 1, true, true, false},
                      FirstRunCase{"ReturningPlayerWithoutHaptics", true, 1, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The services are removed before Init, so the first run has nobody to ask about haptics and
// stores vibroMute as true. The calls that return an answer give false.
TEST_F(DataManagerTest, WithoutServicesTheDeviceHasNoHaptics) {
  DataManager::SetServices(nullptr);
  DataManager* dm = DataManager::Init();
  EXPECT_TRUE(dm->vibroMute);
  EXPECT_FALSE(dm->NotificationsEnabledInSystem());
  EXPECT_FALSE(dm->MakeNativeReview());
  dm->UpdateScores();  // reaches nothing, harms nothing
  EXPECT_TRUE(fake.reports.empty());
}

// --- stored properties ---

struct IntProperty {
  const char* key;
  // A pointer to member lets one loop visit the properties of any instance, including the new one
  // after a restart.
  StoredValue<std::int32_t> DataManager::*member;
  std::int32_t defaultValue;
  std::int32_t written;
};
struct BoolProperty {
  const char* key;
  StoredValue<bool> DataManager::*member;
  bool defaultValue;
};

// The written values differ from the defaults and from each other. If two properties shared a key,
// the later write would replace the earlier one and the read after the restart would show it.
const IntProperty kIntProperties[] = {
    {"kgcc", &DataManager::curCoins, 0, 1234},      {"kglc", &DataManager::curLevel, 0, 57},
    {"kgbs", &DataManager::bestScore, 0, 99},       {"kgcsk", &DataManager::curSkin, 0, 43},
    {"kglcc", &DataManager::levelCoins, 0, 17},     {"knglf", &DataManager::giftFree, 1, 0},
    {"kngfc", &DataManager::chestsFree, 2, -1},
};
// These are written as the opposite of their default, so no separate value is listed. A new
// property belongs in one of the two tables, which also feed the check of the key meanings.
const BoolProperty kBoolProperties[] = {
    {"kgst", &DataManager::showTutor, true},
    {"kngsm", &DataManager::soundMute, false},
    {"kngmm", &DataManager::musicMute, false},
    {"kngvm", &DataManager::vibroMute, false},
    {"kngrf", &DataManager::reduceFlashing, false},
    {"kngpc", &DataManager::privacyConfirmed, false},
    {"reviewLevel1Showed", &DataManager::reviewLevel1Showed, false},
    {"reviewLevel2Showed", &DataManager::reviewLevel2Showed, false},
};

TEST_F(DataManagerTest, EveryIntPropertyHasItsKeyAndDefaultAndSurvivesARestart) {
  DataManager* dm = DataManager::Init();
  for (const IntProperty& p : kIntProperties) {
    SCOPED_TRACE(p.key);
    StoredValue<std::int32_t>& value = dm->*p.member;
    EXPECT_EQ(value.key(), p.key);
    EXPECT_EQ(value, p.defaultValue);
    value = p.written;
    EXPECT_EQ(Stored(p.key), SPrefs::encrypt(std::to_string(p.written)));  // plain key, enciphered text
  }
  // The loop above held references into the old instance. From here the values must be read
  // through the new pointer.
  dm = Restart();
  for (const IntProperty& p : kIntProperties) EXPECT_EQ(dm->*p.member, p.written) << p.key;
}

// In the second case the plain sum would be 2147483646 + 5 = 2147483651, which does not fit, so
// the result is 2147483647. In the fourth, -2147483645 - 5 = -2147483650 stops at -2147483648. The
// last three cases stay within range or land exactly on the limit and must come out as ordinary
// sums.
TEST_F(DataManagerTest, StoredNumbersAtTheEndsOfTheIntStopThere) {
  // Progress edited to the edges: the arithmetic stops at the limits, never wraps.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* name;
    std::int32_t stored;
    std::int32_t delta;  // added when positive, taken away when negative
    std::int32_t expected;
  };
  const Case cases[] = {
      {"coins at the largest, a level's coins credited", kMax, 37, kMax},
      {"coins one below the largest", kMax - 1, 5, kMax},
      {"coins at the smallest, a price paid", kMin, -200, kMin},
      {"coins near the smallest", kMin + 3, -5, kMin},
      {"an ordinary credit", 100, 37, 137},
      {"an ordinary payment", 500, -200, 300},
      {"the largest credit on nothing", 0, kMax, kMax},
  };
  DataManager* dm = DataManager::Init();
  for (const Case& c : cases) {
    dm->curCoins = c.stored;
    // Credits and payments go through different operators, so both get tested. Negating the delta
    // is fine for this table, whose lowest delta is -200; the smallest int could not be negated
    // this way.
    if (c.delta >= 0)
      dm->curCoins += c.delta;
    else
      dm->curCoins -= -c.delta;
    EXPECT_EQ(dm->curCoins, c.expected) << c.name;
    EXPECT_EQ(Restart()->curCoins, c.expected) << c.name << ", read back";
    // The restart in the line above destroyed the instance dm pointed to, so the pointer is
    // fetched again before the next case.
    dm = DataManager::instance();
  }
  // Ball states: a video ball counts watched videos as negative numbers.
  const std::pair<std::int32_t, int> balls[] = {{kMin, kMax}, {kMin + 1, kMax}, {-3, 3}, {0, 0}, {kMax, 0}};
  // The count is the negated state, held to the range of int. The smallest int has no positive
  // counterpart, so it gives the largest int, while one above it negates to exactly that value.
  // States of 0 or more give 0.
  for (auto [state, watched] : balls) {
    dm->SetBallState(4, state);
    EXPECT_EQ(dm->BallVideosWatched(4), watched) << state;
  }
}

TEST_F(DataManagerTest, EveryBoolPropertyHasItsKeyAndDefaultAndSurvivesARestart) {
  fake.haptics = true;  // so the first run writes vibroMute false, its table default
  DataManager* dm = DataManager::Init();
  for (const BoolProperty& p : kBoolProperties) {
    SCOPED_TRACE(p.key);
    StoredValue<bool>& value = dm->*p.member;
    EXPECT_EQ(value.key(), p.key);
    EXPECT_EQ(value, p.defaultValue);
    value = !p.defaultValue;
    // The enciphered text is the capitalised word. For showTutor, whose default is true, the value
    // written is false and the store holds the cipher of "False".
    EXPECT_EQ(Stored(p.key), SPrefs::encrypt(p.defaultValue ? "False" : "True"));
  }
  dm = Restart();
  for (const BoolProperty& p : kBoolProperties) EXPECT_EQ(dm->*p.member, !p.defaultValue) << p.key;
}

TEST_F(DataManagerTest, EveryStoredKeySaysWhatItMeans) {
  // `zigzag prefs dump` shows these beside the keys; a new property needs its words too.
  for (const IntProperty& p : kIntProperties) EXPECT_FALSE(StoredKeyMeaning(p.key).empty()) << p.key;
  for (const BoolProperty& p : kBoolProperties) EXPECT_FALSE(StoredKeyMeaning(p.key).empty()) << p.key;
  DataManager* dm = DataManager::Init();
  for (std::string_view key : {dm->NotificationsEnabledByUser.key(), dm->NotificationsAsked.key(),
                               DataManager::kFirstRunKey, TimeManager::kDeviceTime})
    EXPECT_FALSE(StoredKeyMeaning(key).empty()) << key;
  EXPECT_EQ(StoredKeyMeaning("kglc"), "level (0-based)");
  // The index does not affect the meaning: balls 43 and 0 get the same words, so a ball added
  // later needs no entry of its own.
  EXPECT_EQ(StoredKeyMeaning(std::string(DataManager::kBallStateKeyPrefix) + "43"),
            StoredKeyMeaning(std::string(DataManager::kBallStateKeyPrefix) + "0"));
  EXPECT_FALSE(StoredKeyMeaning(std::string(TimeManager::kDeviceTimestamp) + "GIFT").empty());
  EXPECT_TRUE(StoredKeyMeaning("kngab_").empty());  // a prefix alone is no key
  EXPECT_TRUE(StoredKeyMeaning("somebodyElses").empty());
}

TEST_F(DataManagerTest, NotificationFlagsLiveInSecurePrefsAndAreSavedAtOnce) {
  DataManager* dm = DataManager::Init();
  EXPECT_FALSE(dm->NotificationsEnabledByUser);
  EXPECT_FALSE(dm->NotificationsAsked);
  dm->NotificationsEnabledByUser = true;
  dm->NotificationsAsked = true;
  // SPrefs looks for the key in plain form and finds nothing, while SecurePrefs finds it. A change
  // that moved these flags to SPrefs would lose the players' stored choice.
  EXPECT_FALSE(SPrefs::HasKey("kntf"));  // the key name itself is enciphered
  EXPECT_TRUE(SecurePrefs::HasKey("kntf"));
  // Checked before the restart, since closing the store could otherwise hide a setter that had
  // left its write pending.
  EXPECT_FALSE(PreferenceStore::Current().HasPendingWrites());
  dm = Restart();
  EXPECT_TRUE(dm->NotificationsEnabledByUser);
  EXPECT_TRUE(dm->NotificationsAsked);
  dm->NotificationsEnabledByUser = false;
  EXPECT_FALSE(Restart()->NotificationsEnabledByUser);
}

TEST_F(DataManagerTest, AnUnreadableStoredValueReadsAsTheDefault) {
  DataManager* dm = DataManager::Init();
  // Two ways to be unreadable: the first text cannot be decoded, while the second deciphers
  // properly to a word that is neither True nor False. Both must end in the property's own
  // default, which is 0 for curSkin and true for showTutor.
  PreferenceStore::Current().SetString("kgcsk", "not base64 at all");
  PreferenceStore::Current().SetString("kgst", SPrefs::encrypt("maybe"));
  EXPECT_EQ(dm->curSkin, 0);
  EXPECT_TRUE(dm->showTutor);
}

// --- events ---

TEST_F(DataManagerTest, EachWriteRaisesItsOwnEventOnceWithTheWrittenValue) {
  DataManager* dm = DataManager::Init();
  EventLog log;
  dm->curCoins = 5;
  dm->curCoins = 5;  // every write counts, even of the same value
  // A compound assignment is one write and raises once: 5 - 2 stores 3 and brings the count to 3.
  dm->curCoins -= 2;
  EXPECT_EQ(log.coins, 3);
  EXPECT_EQ(dm->curCoins, 3);

  dm->soundMute = true;
  EXPECT_EQ(log.sound, 1);
  dm->musicMute = true;
  dm->musicMute = false;
  EXPECT_EQ(log.music, (std::vector<bool>{true, false}));
  dm->bestScore = 8;
  EXPECT_EQ(log.best, 1);

  // Properties without an event raise none of these.
  dm->curLevel = 3;
  dm->curSkin = 2;
  dm->levelCoins = 9;
  dm->showTutor = false;
  dm->vibroMute = true;
  dm->giftFree = 0;
  dm->chestsFree = 1;
  dm->SetBallState(1, 1);
  EXPECT_EQ(log.coins, 3);
  EXPECT_EQ(log.sound, 1);
  EXPECT_EQ(log.music.size(), 2u);
  EXPECT_EQ(log.best, 1);
}

// Showing the video raises the music event with true, and hiding it raises the event with the
// stored switch. Neither writes the switch, so a game closed during a video does not come back
// muted. A player who had muted the music gets true both times and still hears none after the
// video.
TEST_F(DataManagerTest, ARewardedVideoSilencesTheMusicAndLeavesTheSwitchAlone) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    DataManager* dm = Restart();
    // Written before the log is declared, so this raise is not among the two expected below.
    dm->musicMute = stored;
    const std::string before = Stored("kngmm");
    EventLog log;
    fake.displayed.Invoke();
    fake.hidden.Invoke();
    EXPECT_EQ(log.music, (std::vector<bool>{true, stored}));
    EXPECT_EQ(Stored("kngmm"), before);
    EXPECT_EQ(dm->musicMute, stored);
  }
}

TEST_F(DataManagerTest, ItListensOnlyToTheInstalledServicesWhileItLives) {
  DataManager::Init();
  EXPECT_EQ(fake.displayed.count(), 1u);
  {
    // The second fake lives only in this block, so it has to be uninstalled before the block ends.
    // DataManager would otherwise keep a pointer to a destroyed object.
    FakeServices other;
    DataManager::SetServices(&other);  // swapped at run time: the subscriptions move along
    EXPECT_EQ(fake.displayed.count(), 0u);
    EXPECT_EQ(other.displayed.count(), 1u);
    EXPECT_EQ(other.hidden.count(), 1u);
    DataManager::SetServices(nullptr);
    EXPECT_EQ(other.displayed.count(), 0u);
  }
  // Putting the first fake back subscribes to it again, so the counts of 0 after the reset show
  // that the destructor removed those subscriptions. The clock's event is checked for the same
  // reason.
  DataManager::SetServices(&fake);
  Engine::Get().Reset();  // destroys it
  EXPECT_EQ(fake.displayed.count(), 0u);
  EXPECT_EQ(fake.hidden.count(), 0u);
  EXPECT_EQ(TimeManager::OnTimeManagerUpdated.count(), 0u);
}

// --- balls ---

TEST_F(DataManagerTest, BallStates) {
  DataManager* dm = DataManager::Init();
  EXPECT_EQ(dm->GetBallState(7), 0);  // never written
  dm->SetBallState(7, -2);
  EXPECT_EQ(Stored("kngab_7"), SPrefs::encrypt("-2"));

  struct Case {
    int index;
    std::int32_t state;
    bool owned;
    int videosWatched;
  };
  const Case cases[] = {
      {0, 1, true, 0},    // owned
      {12, 3, true, 0},   // any value of 1 or more is owned
      {5, 0, false, 0},   // locked, untouched
      {8, -1, false, 1},  // a video ball with one video watched
      {43, -11, false, 11},
  };
  // The states are written together before the restart, so the loop also shows that one ball's key
  // does not overwrite another's.
  for (const Case& c : cases) dm->SetBallState(c.index, c.state);
  dm = Restart();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(dm->GetBallState(c.index), c.state);
    EXPECT_EQ(dm->IsBallOwned(c.index), c.owned);
    EXPECT_EQ(dm->BallVideosWatched(c.index), c.videosWatched);
    EXPECT_TRUE(dm->DMHasKey("kngab_" + std::to_string(c.index)));
  }
  EXPECT_EQ(dm->GetBallState(7), -2);
  EXPECT_FALSE(dm->DMHasKey("kngab_6"));
}

// --- reminders ---

struct FocusCase {
  const char* name;
  bool systemAllows;
  bool userEnabled;
  std::int64_t giftStampAge;  // seconds; -1: no stamp (the gift is ready)
  // Seconds from the loss of focus, in the order in which the reminders are scheduled. An empty
  // list means that none may be scheduled.
  std::vector<std::int64_t> giftDelays;
  std::vector<std::int64_t> returnDelays;
};

class FocusTest : public DataManagerTest, public ::testing::WithParamInterface<FocusCase> {};

// The run is: set both switches, age the gift stamp, lose focus, sort what was scheduled by its
// text, then regain focus. Both the system and the player must allow reminders before any is
// scheduled, but the old ones are cancelled in either case.
TEST_P(FocusTest, LosingFocusReplacesTheRemindersRegainingItCancelsThem) {
  const FocusCase& c = GetParam();
  DataManager* dm = DataManager::Init();
  fake.systemAllows = c.systemAllows;
  dm->NotificationsEnabledByUser = c.userEnabled;
  if (c.giftStampAge >= 0) {
    // The stamp takes the current time, and moving now afterwards gives it its age. In the other
    // order the age would be 0.
    TimeManager::Instance()->ResetTimeStampForKey(DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME);
    now += c.giftStampAge;
  }
  // Calls made while DataManager was starting are dropped, so only those caused by the change of
  // focus are counted.
  fake.ops.clear();

  Engine::Get().SetApplicationFocus(false);

  ASSERT_FALSE(fake.ops.empty());
  EXPECT_EQ(fake.ops.front(), "cancel");  // old reminders go first
  // A single cancel, at the front, is required. Another between the two groups would wipe out the
  // reminders scheduled just before it.
  EXPECT_EQ(std::count(fake.ops.begin(), fake.ops.end(), "cancel"), 1);
  const std::set<std::string> giftTexts(DefaultSettings::FreeGiftNotifText.begin(),
                                        DefaultSettings::FreeGiftNotifText.end());
  const std::set<std::string> returnTexts(DefaultSettings::ReturnNotifText.begin(),
                                          DefaultSettings::ReturnNotifText.end());
  // The service sees only a text and a delay, so the kind is recognised by the text. This relies
  // on the two lists having no text in common; a shared one would be counted as a gift reminder.
  std::vector<std::int64_t> gifts, returns;
  for (const auto& n : fake.scheduled) {
    if (giftTexts.count(n.text)) gifts.push_back(n.delay);
    else if (returnTexts.count(n.text)) returns.push_back(n.delay);
    else ADD_FAILURE() << "unknown text " << n.text;
  }
  EXPECT_EQ(gifts, c.giftDelays);
  EXPECT_EQ(returns, c.returnDelays);

  Engine::Get().SetApplicationFocus(true);
  EXPECT_EQ(fake.ops.back(), "cancel");
  EXPECT_TRUE(fake.scheduled.empty());
}

// These are 2, 9 and 16 days in seconds. They do not depend on the gift, so each case that allows
// reminders expects the same three.
const std::vector<std::int64_t> kReturns = {172800, 777600, 1382400};

// The first gift delay is what remains of the 14400 seconds: 14400 - 1000 = 13400, and 14400 -
// 14399 = 1. The other two are fixed at 1 and 7 days. At an age of exactly 14400 the gift is
// ready, so there is nothing to announce and only the return reminders remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusTest,
    ::testing::Values(
        FocusCase{"GiftCountingDown", true, true, 1000, {13400, 86400, 604800}, kReturns},
        FocusCase{"GiftDueInOneSecond", true, true, 14399, {1, 86400, 604800}, kReturns},
        FocusCase{"GiftJustReady", true, true, 14400, {}, kReturns},
        FocusCase{"GiftReadyWithoutStamp", true, true, -1, {}, kReturns},
        FocusCase{"PlayerSwitchedThemOff", true, false, 1000, {}, {}},
        FocusCase{"SystemForbidsThem", false, true, 1000, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataManagerTest, EveryReminderDrawsItsOwnText) {
  // Sets are compared whole, so a text that never comes up fails as surely as an unknown one. The
  // texts must turn up within 200 draws, so a much longer list would need more rounds.
  std::set<std::string_view> gift, back;
  for (int i = 0; i < 200; ++i) {
    gift.insert(DataManager::AlertBodyGift());
    back.insert(DataManager::AlertBodyReturn());
  }
  EXPECT_EQ(gift, std::set<std::string_view>(DefaultSettings::FreeGiftNotifText.begin(),
                                             DefaultSettings::FreeGiftNotifText.end()));
  EXPECT_EQ(back, std::set<std::string_view>(DefaultSettings::ReturnNotifText.begin(),
                                             DefaultSettings::ReturnNotifText.end()));
  // The apostrophe is written as its three UTF-8 bytes, and a plain one would not match. A hex
  // escape takes in as many hex digits as follow it; the letter s is none, so the last escape ends
  // where it should.
  EXPECT_EQ(back.count("It\xE2\x80\x99s time to exercise your jumping skills! Play now!"), 1u);  // U+2019
}

// --- the timed gift when the trusted clock is ready ---

TEST_F(DataManagerTest, AGiftWhoseFourHoursAreOverBecomesReadyWhenTheClockIs) {
  struct Case {
    std::int64_t age;  // of the stamp at the next start; -1: no stamp
    int giftFree;
    bool stampRemains;
  };
  // Four hours are 14400 seconds. At 14399 the gift stays taken and the stamp is kept; at 14400
  // giftFree becomes 1 and the stamp is removed, so the same wait is not rewarded again. Without a
  // stamp nothing changes: its absence does not count as a wait that is over.
  const Case cases[] = {{-1, 0, false}, {1000, 0, true}, {14399, 0, true}, {14400, 1, false}, {90000, 1, false}};
  const std::string_view key = DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    DataManager* dm = Restart();
    // The default is 1, so without this write a gift that never became ready would look the same
    // as one that did.
    dm->giftFree = 0;  // taken
    TimeManager* tm = TimeManager::Instance();
    // The case with an age of 1000 leaves its stamp behind, so each case begins by clearing it.
    if (tm->HasKey(key)) tm->RemoveKey(key);
    if (c.age >= 0) tm->ResetTimeStampForKey(key);
    SPrefs::Save();
    // The -1 that stands for no stamp becomes 0 here, so the clock does not run backwards.
    now += std::max<std::int64_t>(c.age, 0);

    dm = Restart();  // the clock is ready during Init
    EXPECT_EQ(dm->giftFree, c.giftFree);
    EXPECT_EQ(TimeManager::Instance()->HasKey(key), c.stampRemains);
  }
}

// --- permission ---

TEST_F(DataManagerTest, PermissionIsAskedOnceInTheGamesLifetime) {
  DataManager* dm = DataManager::Init();
  dm->ProcessNotifications();
  EXPECT_TRUE(dm->NotificationsAsked);
  EXPECT_TRUE(dm->NotificationsEnabledByUser);
  EXPECT_EQ(fake.events, std::vector<std::string>{"Notifications_Ask"});
  EXPECT_EQ(fake.registered, 1);

  // Only NotificationsAsked decides whether to ask again. If the player's own switch were used for
  // that, this change would bring the request back and turn the reminders on against the player's
  // choice.
  dm->NotificationsEnabledByUser = false;  // the player switched them off again
  dm->ProcessNotifications();
  // The call in a new process shows that the flag is read from the store and is not just
  // remembered by the old instance.
  Restart()->ProcessNotifications();
  EXPECT_EQ(fake.events.size(), 1u);
  EXPECT_EQ(fake.registered, 1);
  EXPECT_FALSE(DataManager::instance()->NotificationsEnabledByUser);
}

// --- best level ---

TEST_F(DataManagerTest, TheBestLevelOnlyGrowsAndIsReportedOncePerGrowth) {
  struct Case {
    std::int32_t best, level;
    bool grows;
  };
  // Only a level strictly above the best counts. With best 3 and level 3 nothing happens; with
  // best 5 and level 3 the 5 stays; with best 3 and level 4 the best becomes 4 and "HIGH_LEVEL=4"
  // is reported.
  const Case cases[] = {{0, 0, false}, {3, 3, false}, {5, 3, false}, {3, 4, true}, {0, 120, true}};
  DataManager* dm = DataManager::Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.best) + " " + std::to_string(c.level));
    dm->bestScore = c.best;
    dm->curLevel = c.level;
    fake.reports.clear();
    // Setting bestScore for the case raises its event too, so the log is declared after that and
    // sees only the raise made by UpdateBestScore.
    EventLog log;
    EXPECT_EQ(dm->UpdateBestScore(), c.grows);
    EXPECT_EQ(dm->bestScore, c.grows ? c.level : c.best);
    EXPECT_EQ(log.best, c.grows ? 1 : 0);
    EXPECT_EQ(fake.reports, c.grows ? std::vector<std::string>{"HIGH_LEVEL=" + std::to_string(c.level)}
                                    : std::vector<std::string>{});
    EXPECT_FALSE(dm->UpdateBestScore());  // a second return with the same level reports nothing
    EXPECT_EQ(fake.reports.size(), c.grows ? 1u : 0u);
  }
}

TEST_F(DataManagerTest, LeaderboardAndReviewCallsReachTheServices) {
  DataManager* dm = DataManager::Init();
  dm->ReportScoreToGC("OTHER", 7);
  dm->ShowLeaderboard();
  dm->MakeReview();
  EXPECT_EQ(fake.reports, std::vector<std::string>{"OTHER=7"});
  EXPECT_EQ(fake.leaderboardShown, 1);
  EXPECT_EQ(fake.storeOpened, 1);
  // The answer comes from the service as it stands at each call, so changing the fake's flag
  // changes the result without a restart.
  EXPECT_FALSE(dm->MakeNativeReview());
  fake.nativeReview = true;
  EXPECT_TRUE(dm->MakeNativeReview());
}

// --- deletion of personal data ---

TEST_F(DataManagerTest, DeletedPersonalDataFreezesTheGameAndTheNextStartIsAFirstRun) {
  DataManager* dm = DataManager::Init();
  dm->curCoins = 900;
  dm->curLevel = 30;
  dm->SetBallState(4, 1);
  dm->NotificationsEnabledByUser = true;
  EventLog log;

  dm->OnPersonalDataDeletingDetect();

  // The game goes silent through the same events as the ordinary switches, so listeners need no
  // special case for deletion. Nothing of this silence remains stored: after the restart soundMute
  // is false again.
  EXPECT_EQ(log.sound, 1);
  EXPECT_EQ(log.music, std::vector<bool>{true});
  // A time scale of 0 and disabled UI input together hold the game still, so that play cannot
  // write new progress into the emptied store.
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(UISystem::Get().inputEnabled());
  EXPECT_TRUE(PreferenceStore::Current().Entries().empty());
  EXPECT_FALSE(PreferenceStore::Current().HasPendingWrites());  // gone from the disk too

  // Haptics are turned off for the second start because vibroMute then has to be true. Its table
  // default is false, so only a real first run can produce that value.
  fake.haptics = false;
  dm = Restart();
  EXPECT_EQ(dm->curCoins, 0);
  EXPECT_EQ(dm->curLevel, 0);
  EXPECT_EQ(dm->GetBallState(4), 0);
  EXPECT_FALSE(dm->NotificationsEnabledByUser);
  EXPECT_TRUE(dm->showTutor);
  EXPECT_FALSE(dm->soundMute);
  EXPECT_TRUE(dm->vibroMute);
  EXPECT_EQ(SPrefs::GetInt(DataManager::kFirstRunKey), 1);
}

}  // namespace
}  // namespace zz
