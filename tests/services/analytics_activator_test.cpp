// AnalyticsActivator: the analytics start once per run with the build's key, counting a player
// who already has progress as an update and a fresh install as a new user.
#include "services/analytics_activator.h"

#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/sprefs.h"
#include "persistence/time_manager.h"
#include "services/analytics_sdk.h"
#include "services/jsonl_analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

// Takes the place of the real analytics service and keeps what each activation passes in. Activate
// appends to both lists, so the same index in keys and updates belongs to the same call.
class RecordingAnalytics : public AnalyticsSdk {
 public:
  void Activate(std::string_view apiKey, bool update) override {
    // The key comes in as a view, so it is copied into a string that stays valid after the call
    // returns.
    keys.emplace_back(apiKey);
    updates.push_back(update);
  }
  void ReportAdRevenue(double, std::string_view) override {}
  std::vector<std::string> keys;
  std::vector<bool> updates;
};

class AnalyticsActivatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    // An empty store also means no first-run marker, so each test begins as a fresh install.
    PreferenceStore::Close();  // a memory-only store
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    AnalyticsActivator::SetSdk(&sdk);
  }
  void TearDown() override {
    // The fake is a member of the fixture and dies with it, so the static pointer to it is cleared
    // first.
    AnalyticsActivator::SetSdk(nullptr);
    Log::SetSink(nullptr);
    Engine::Get().Reset();
    PreferenceStore::Close();
  }
  RecordingAnalytics sdk;
};

TEST_F(AnalyticsActivatorTest, Tutorial_AFreshInstallIsANewUserAndTheNextStartAnUpdate) {
  EXPECT_TRUE(AnalyticsActivator::IsFirstLaunch());
  AnalyticsActivator::Activate();
  DataManager::Init();  // the first run writes its marker "kgfr"
  EXPECT_FALSE(AnalyticsActivator::IsFirstLaunch());
  AnalyticsActivator::Activate();  // as the next start would
  // The first start passes false because no marker was stored, and the second passes true because
  // DataManager::Init wrote it in between. Without that Init both starts would count as new users.
  EXPECT_EQ(sdk.updates, (std::vector<bool>{false, true}));
  EXPECT_EQ(sdk.keys, std::vector<std::string>(2, build::kAnalyticsApiKey));
  EXPECT_TRUE(JsonlAnalytics::IsApiKey(build::kAnalyticsApiKey));
}

TEST_F(AnalyticsActivatorTest, OnlyTheFirstRunMarkerCounts) {
  struct Case {
    const char* name;
    void (*store)();
    bool firstLaunch;
  };
  // What counts is that the marker exists, not its value: a stored 0 still means a later launch,
  // while 40 coins without the marker still mean a first one.
  const Case cases[] = {
      {"nothing stored", [] {}, true},
      {"coins but no marker", [] { SPrefs::SetInt("kgcc", 40); }, true},
      {"the marker", [] { SPrefs::SetInt(DataManager::kFirstRunKey, 1); }, false},
      {"the marker at 0", [] { SPrefs::SetInt(DataManager::kFirstRunKey, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case stored. Otherwise the marker of the third case would still be
    // there for later ones.
    PreferenceStore::Close();
    c.store();
    EXPECT_EQ(AnalyticsActivator::IsFirstLaunch(), c.firstLaunch);
  }
}

TEST_F(AnalyticsActivatorTest, WithoutAnAnalyticsServiceOnlyTheLogLineIsWritten) {
  AnalyticsActivator::SetSdk(nullptr);
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
  AnalyticsActivator::Activate();
  // Stops the test here if the count is wrong, since the next checks read lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Analytics activated"), std::string::npos);
  // The log may say that analytics started, but it must not contain the key.
  EXPECT_EQ(lines[0].find(build::kAnalyticsApiKey), std::string::npos);
}

}  // namespace
}  // namespace zz
