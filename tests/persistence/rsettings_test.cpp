// Remote settings: registered defaults, remote values over them, and the reads of lists.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "persistence/default_settings.h"
#include "persistence/log_keys.h"
#include "persistence/remote_config.h"
#include "persistence/rsettings.h"
#include "persistence/time_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

// Checks how a settings read is resolved: a remote value is used when it fits the kind asked for,
// otherwise the default registered under that name, and otherwise zero, empty text or no list. The
// tests put values in through RemoteConfig and SetDefault, read them back through RSettings, and
// judge failures by the log text caught in `lines`. Remote values and registered defaults are
// shared by the whole process, so the engine is reset around each test. The last test needs no
// fixture, as it only compares constants.
class RSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    // The sink holds a pointer to this fixture, so it must be taken out again in TearDown before
    // `lines` goes away.
    Log::SetSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Engine::Get().Reset();
  }
  std::vector<std::string> lines;
};

TEST_F(RSettingsTest, Tutorial_DefaultsUntilTheRemoteSaysOtherwise) {
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
  EXPECT_FALSE(RSettings::GetString(RSettings::BallsTypes).empty());

  // The remote values of this run (normally the document cached at the last start).
  RemoteConfig::Set("PlaysToGold", int64_t{5});
  RemoteConfig::Set("ChestAmmount", std::string("10,20,30"));
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 5);
  EXPECT_EQ(RSettings::GetIntArray(RSettings::ChestAmmount), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToShop), 4);  // untouched names keep their default
  EXPECT_TRUE(lines.empty());
}

TEST_F(RSettingsTest, EveryTuningNameHasItsDefault) {
  struct Case {
    std::string_view name;
    int value;
  };
  const Case ints[] = {
      {RSettings::PlaysToGold, 3},         {RSettings::PlaysToShop, 4},
      {RSettings::NotifLevel1, 2},         {RSettings::NotifLevel2, 15},
      {RSettings::SkipCost, 50},           {RSettings::ReviveCost, 50},
      {RSettings::VideoRewardAmmount, 50}, {RSettings::FreeGiftAmmount, 50},
      {RSettings::FailsToSkip, 3},         {RSettings::CrosspromoType, 0},
  };
  // The name is streamed so that a failure tells which row of the table is wrong.
  for (const Case& c : ints) EXPECT_EQ(RSettings::GetInt(c.name), c.value) << c.name;
  EXPECT_TRUE(RSettings::GetBool(RSettings::ShowChestCoins));
  EXPECT_EQ(RSettings::GetIntArray(RSettings::ChestAmmount), (std::vector<int>{50, 75, 100}));

  const std::string balls = RSettings::GetString(RSettings::BallsTypes);
  EXPECT_EQ(balls, DefaultSettings::ballsType);
  std::vector<std::string> entries;
  // Splits by hand, keeping empty parts. For the last part `comma` is npos, so the count passed to
  // substr is huge and substr stops at the end of the text. With "a,b" the first round takes "a"
  // and moves start to 2, the second takes "b" and leaves. The push has to come before the break,
  // or the last entry would be lost.
  for (size_t start = 0;;) {
    const size_t comma = balls.find(',', start);
    entries.push_back(balls.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Fatal on purpose: the checks below index up to entry 43.
  ASSERT_EQ(entries.size(), 44u);
  EXPECT_EQ(entries[0], "opened");
  EXPECT_EQ(entries[6], "video_12");
  EXPECT_EQ(entries[9], "subscription");
  EXPECT_EQ(entries[43], "coins_800");
  int subscriptions = 0;
  // The comparison is done first and adds 0 or 1 per entry.
  for (const auto& e : entries) subscriptions += e == "subscription";
  EXPECT_EQ(subscriptions, 5);
}

TEST_F(RSettingsTest, AFirstReadThroughGetIntArrayRegistersTheDefaults) {
  // This must stay ahead of any read, since the read below is what triggers registration.
  // NotifLevel2 is checked afterwards though nobody asked for it, which shows that one read
  // registers more than the name it was given.
  EXPECT_FALSE(RSettings::initialized());
  EXPECT_EQ(RSettings::GetIntArray(RSettings::ChestAmmount), (std::vector<int>{50, 75, 100}));
  EXPECT_TRUE(RSettings::initialized());
  EXPECT_TRUE(RSettings::HasDefault(RSettings::NotifLevel2));
}

TEST_F(RSettingsTest, TheTimeServiceRegistersItsOwnThree) {
  EXPECT_FALSE(RSettings::HasDefault(TimeManager::kUseServerTime));
  // Has to precede Initialize: the default the service registers for this flag is true, and the
  // remote 0 outranks it while the service starts.
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});  // no NTP traffic here
  TimeManager::Instance()->Initialize();
  ASSERT_TRUE(TimeManager::Instance()->IsReady());
  RemoteConfig::Reset();  // back to no remote values: the registered defaults show

  EXPECT_TRUE(RSettings::GetBool(TimeManager::kUseServerTime));
  auto hostsA = RSettings::GetStringsArray(TimeManager::kNtpServersA);
  auto hostsI = RSettings::GetStringsArray(TimeManager::kNtpServersI);
  // Both results are optionals and are dereferenced next, so an absent list must end the test
  // here.
  ASSERT_TRUE(hostsA && hostsI);
  EXPECT_EQ(hostsA->size(), 6u);
  EXPECT_EQ(hostsI->size(), 4u);
  EXPECT_EQ(RSettings::GetString(TimeManager::kNtpServersA), TimeManager::ANDROID_NTP_LIST);
}

// One indexed read. `clamp` decides what an index past the last part gives: the last part when
// true, 0 or empty text when false.
struct IndexedCase {
  const char* remote;
  int index;
  bool clamp;
  int asInt;
  const char* asString;
};

TEST_F(RSettingsTest, IndexedReadsSplitTheRemoteTextAtSpaces) {
  // "3 4" has parts 0 and 1. Index 5 with clamp falls back to part 1 and reads 4; without clamp it
  // reads 0 and "". A negative index reads the first part whether clamp is set or not, as -7 with
  // false shows. An empty remote text has no number to clamp to, so it gives 0.
  const IndexedCase cases[] = {
      {"3 4", 5, true, 4, "4"},   {"3 4", 5, false, 0, ""},  {"3 4", 0, false, 3, "3"},
      {"3 4", 1, false, 4, "4"},  {"3 4", 2, false, 0, ""},  {"3 4", -1, true, 3, "3"},
      {"3 4", -7, false, 3, "3"}, {"", 0, true, 0, ""},      {"9", 3, true, 9, "9"},
      {"1  2", 1, false, 0, ""},  // two spaces: an empty part in between
  };
  for (const IndexedCase& c : cases) {
    RemoteConfig::Set("List", std::string(c.remote));
    EXPECT_EQ(RSettings::GetInt("List", c.index, c.clamp), c.asInt) << c.remote << " [" << c.index << "]";
    EXPECT_EQ(RSettings::GetString("List", c.index, c.clamp), c.asString) << c.remote << " [" << c.index << "]";
  }
  RemoteConfig::Set("Floats", std::string("1.5 -2.25"));
  EXPECT_FLOAT_EQ(RSettings::GetFloat("Floats", 1, false), -2.25f);
  // Index 9 is clamped to 1, the same part as in the read above.
  EXPECT_FLOAT_EQ(RSettings::GetFloat("Floats", 9, true), -2.25f);
}

TEST_F(RSettingsTest, AnIndexedPartThatIsNotANumberReadsZeroAndSaysSo) {
  RemoteConfig::Set("List", std::string("3 many"));
  EXPECT_EQ(RSettings::GetInt("List", 1, false), 0);
  EXPECT_EQ(RSettings::GetFloat("List", 1, false), 0.0f);
  // One line for each of the two reads, though both use the same name and the same bad part.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"List\" holds \"many\""), std::string::npos) << lines[0];
}

TEST_F(RSettingsTest, BoolsAreIntegersAndNonzeroIsTrue) {
  struct Case {
    int64_t remote;
    bool expected;
  };
  // Zero alone is false; -1 is there to catch a test for "greater than zero".
  for (Case c : {Case{2, true}, Case{1, true}, Case{0, false}, Case{-1, true}}) {
    RemoteConfig::Set("Flag", c.remote);
    EXPECT_EQ(RSettings::GetBool("Flag"), c.expected) << c.remote;
  }
  // Defaults of other kinds: a float truncated, a text read as a bool or else a number.
  RSettings::SetDefault("F", 0.7f);
  RSettings::SetDefault("T", "TRUE");
  RSettings::SetDefault("N", "2");
  RSettings::SetDefault("X", "maybe");
  // 0.7 is cut to the integer 0 before it is tested, so it is false although it is not zero.
  EXPECT_FALSE(RSettings::GetBool("F"));
  EXPECT_TRUE(RSettings::GetBool("T"));
  EXPECT_TRUE(RSettings::GetBool("N"));
  EXPECT_FALSE(RSettings::GetBool("X"));
  EXPECT_EQ(lines.size(), 1u);  // "maybe" is neither
}

// The defaults are stored by kind, but a numeric read looks beyond its own kind: GetInt takes a
// float or a numeric text, GetFloat takes a text or an integer. GetString does not convert. A name
// without any default gives 0 or "" without a log line.
TEST_F(RSettingsTest, DefaultLookupCrossesKindsInTheSetOrder) {
  RSettings::SetDefault("Fl", -2.9f);
  RSettings::SetDefault("Dbl", 2.5);  // a double goes to the floats
  RSettings::SetDefault("Txt", "17");
  RSettings::SetDefault("In", 8);
  // Rounding down would give -3 here.
  EXPECT_EQ(RSettings::GetInt("Fl"), -2);  // toward zero
  EXPECT_FLOAT_EQ(RSettings::GetFloat("Dbl"), 2.5f);
  EXPECT_EQ(RSettings::GetInt("Txt"), 17);
  EXPECT_FLOAT_EQ(RSettings::GetFloat("Txt"), 17.0f);
  EXPECT_FLOAT_EQ(RSettings::GetFloat("In"), 8.0f);
  EXPECT_EQ(RSettings::GetInt("Nothing"), 0);
  EXPECT_EQ(RSettings::GetString("Nothing"), "");
  EXPECT_EQ(RSettings::GetString("In"), "");  // strings come from the string defaults only
  EXPECT_TRUE(lines.empty());
}

// A registered default cannot be replaced by registering it again: the 2 is dropped, the 1 stays,
// and the refusal is logged.
TEST_F(RSettingsTest, ASecondRegistrationIsRefusedAndTheFirstStays) {
  RSettings::SetDefault("Once", 1);
  RSettings::SetDefault("Once", 2);
  EXPECT_EQ(RSettings::GetInt("Once"), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"Once\" is registered already"), std::string::npos);
}

TEST_F(RSettingsTest, IntArraysFollowTheRemoteTextOrFallBack) {
  struct Case {
    const char* remote;
    std::vector<int> expected;
    bool logged;
  };
  // A list is taken whole or not at all: "1,x" gives the default of three numbers, not {1}.
  const Case cases[] = {
      {"10,20,30", {10, 20, 30}, false},
      {"7", {7}, false},
      {"1,2,3,4,5", {1, 2, 3, 4, 5}, false},  // the length follows the remote
      {"", {50, 75, 100}, true},              // one empty part does not parse
      {"1,,2", {50, 75, 100}, true},
      {"1,x", {50, 75, 100}, true},
  };
  for (const Case& c : cases) {
    // Cleared for each row, because each bad text set under this name is expected to log anew.
    lines.clear();
    RemoteConfig::Set("ChestAmmount", std::string(c.remote));
    EXPECT_EQ(RSettings::GetIntArray(RSettings::ChestAmmount), c.expected) << c.remote;
    EXPECT_EQ(!lines.empty(), c.logged) << c.remote;
  }
  lines.clear();
  // With neither a remote value nor a default the result is empty and logged, while GetInt on an
  // unknown name stays silent.
  EXPECT_TRUE(RSettings::GetIntArray("NoSuchArray").empty());
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RSettingsTest, ARemoteValueOfTheWrongKindGivesTheDefaultAndOneLogLine) {
  RemoteConfig::Set("PlaysToGold", std::string("many"));
  RemoteConfig::Set("BallsTypes", int64_t{4});
  RemoteConfig::Set("ChestAmmount", 12.5);
  // 2^40 is an integer but exceeds 2147483647, the largest int. Plain narrowing would keep the low
  // 32 bits and read 0; the default 2 is expected instead.
  RemoteConfig::Set("NotifLevel1", int64_t{1} << 40);
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
  // Repeated on purpose: five reads of four names must leave four lines.
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
  EXPECT_EQ(RSettings::GetString(RSettings::BallsTypes), DefaultSettings::ballsType);
  EXPECT_EQ(RSettings::GetIntArray(RSettings::ChestAmmount), (std::vector<int>{50, 75, 100}));
  EXPECT_EQ(RSettings::GetInt(RSettings::NotifLevel1), 2);
  EXPECT_EQ(lines.size(), 4u);  // once per name, however often it is read
  // An integer reads fine as a float.
  RemoteConfig::Set("Speed", int64_t{3});
  EXPECT_FLOAT_EQ(RSettings::GetFloat("Speed"), 3.0f);
}

TEST_F(RSettingsTest, StringsArrayIsNoneForAnEmptyText) {
  // Nothing is set under this name yet. The caller gets no list, not a list holding one empty
  // string.
  EXPECT_FALSE(RSettings::GetStringsArray("Hosts").has_value());
  RemoteConfig::Set("Hosts", std::string("a b:5 c"));
  EXPECT_EQ(*RSettings::GetStringsArray("Hosts"), (std::vector<std::string>{"a", "b:5", "c"}));
}

TEST(DefaultSettingsTest, ConstantsAndEventNames) {
  EXPECT_EQ(DefaultSettings::giftFreeTime, 4 * 3600);
  EXPECT_EQ(DefaultSettings::InSecondsWeek, 7 * DefaultSettings::InSecondsDay);
  EXPECT_EQ(DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME, "knglft");
  // The apostrophe is the curly one, U+2019; a plain ' would not match.
  EXPECT_EQ(DefaultSettings::ReturnNotifText[0], "It\u2019s time to exercise your jumping skills! Play now!");
  EXPECT_EQ(DefaultSettings::FreeGiftNotifText[1], "Your free gift is available! Tap to take it!");

  // Paired by position with `expected`, and the loop runs over the size of this array only. Add to
  // both at the same place.
  const std::string_view names[] = {
      LogKeys::WatchedVideo, LogKeys::BallPlay, LogKeys::SettingsBtnPressed, LogKeys::FreeGiftPressed,
      LogKeys::CupBtnPressed, LogKeys::ReviewPressed, LogKeys::ContinueComplete, LogKeys::BallWatch,
      LogKeys::BallWatched, LogKeys::BallBought, LogKeys::VibrationOff, LogKeys::LevelWin, LogKeys::LevelLoose,
      LogKeys::REWARDED_RECEIVE_REWARD, LogKeys::STARTUP_TERMS_CLICK_EVENT, LogKeys::STARTUP_PRIVACY_CLICK_EVENT,
      LogKeys::SETTINGS_POPUP_TERMS_OF_USE_CLICK_EVENT};
  const char* expected[] = {"WatchedVideo_", "BallPlay_", "SettingsBtnPressed", "FreeGiftPressed",
                            "CupBtnPressed", "ReviewPressed", "ContinueComplete_", "BallWatch_",
                            "BallWatched_", "BallBought_", "VibrationOff", "LevelWin_", "LevelLoose_",
                            "rewarded_receive_reward", "startup_terms_click", "startup_privacy_click",
                            "settings_popup_terms_of_use_click"};
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(names[i], expected[i]);
}

}  // namespace
}  // namespace zz
