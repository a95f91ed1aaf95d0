// The remote-configuration service: fetched now from a loopback server of the test's own,
// cached in the data folder, applied at the next start; bad documents never reach the game.
#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/loopback_http_server.h"
#include "persistence/remote_config.h"
#include "persistence/rsettings.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zz {
namespace {
using testing::ClosedTcpPort;
using testing::LoopbackHttpServer;
namespace fs = std::filesystem;

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    // The log lines are collected because several tests count them: a failure should leave one
    // line, not one per frame. The sink captures this, so TearDown must remove it before the
    // fixture goes away.
    Log::SetSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
    dir = zz::testing::TestScratchDir("zz-remote");
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The reset stops a fetch that is still running before the sink and the folder are taken away,
  // so it can neither log into a dying fixture nor write its cache into a removed folder.
  void TearDown() override {
    Engine::Get().Reset();
    Log::SetSink(nullptr);
    fs::remove_all(dir);
  }
  // Runs frames until the fetch is over (bounded; the fetch itself gives up after 5 s).
  void RunUntilSettled() {
    // The limit is twice the fetch's own, so a slow failure still ends as Failed here, and only a
    // fetch that never ends runs into it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The frames are part of the wait, since the fetch settles while the engine runs. The short
    // sleep leaves the server's side time to work.
    while (!RemoteConfig::fetchSettled() && std::chrono::steady_clock::now() < deadline) {
      Engine::Get().RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An ASSERT leaves only this helper, not the test that called it. After a timeout the test
    // goes on, and its own checks fail as well.
    ASSERT_TRUE(RemoteConfig::fetchSettled());
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // following Start reads it.
  void WriteFile(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Dir() const { return dir.string(); }

  fs::path dir;
  std::vector<std::string> lines;
};

TEST_F(RemoteConfigTest, Tutorial_FetchNowApplyAtTheNextStart) {
  LoopbackHttpServer server;
  server.Set("/zigzag.json", {200, R"({"PlaysToGold": 7, "BallsTypes": "opened,coins_10"})"});

  // First start: nothing cached yet, so the defaults hold while the document is fetched.
  RemoteConfig::Start(Dir(), server.Url("/zigzag.json"));
  // Start returns while the request is still under way, so the game is not held up by a slow
  // service. The default of 3 is what it plays with meanwhile.
  EXPECT_EQ(RemoteConfig::fetchState(), RemoteConfig::FetchState::Running);
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
  RunUntilSettled();
  EXPECT_EQ(RemoteConfig::fetchState(), RemoteConfig::FetchState::Cached);
  // The new value is in the cache file only. Changing settings in the middle of a run would let
  // two parts of the game act on different numbers.
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);  // still this run's values
  EXPECT_TRUE(fs::exists(dir / RemoteConfig::kCacheFile));

  // Next start: the cached document is in effect, even with the service gone.
  RemoteConfig::Start(Dir(), "http://127.0.0.1:" + std::to_string(ClosedTcpPort()) + "/zigzag.json");
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 7);
  EXPECT_EQ(RSettings::GetString(RSettings::BallsTypes), "opened,coins_10");
  RunUntilSettled();
  EXPECT_EQ(RemoteConfig::fetchState(), RemoteConfig::FetchState::Failed);
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 7);
  // One line for both starts together: the successful fetch logs nothing, and only the failed one
  // is reported.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("keeping the cached values"), std::string::npos) << lines[0];
}

struct BadFetchCase {
  const char* name;
  int status;
  std::string body;
  // A part of the message is enough for the check, so its wording may change around it. It still
  // has to name the right cause, which keeps a case from passing through some other failure.
  const char* errorHas;
};

class RemoteConfigBadFetchTest : public RemoteConfigTest, public ::testing::WithParamInterface<BadFetchCase> {};

// An earlier good cache is put in place first, so each bad answer has something to damage. The
// file must stay the same to the byte, and the next start must still read 9 from it.
TEST_P(RemoteConfigBadFetchTest, LeavesTheDefaultsAndTheCacheAlone) {
  const BadFetchCase& c = GetParam();
  const std::string good = R"({"PlaysToShop": 9})";
  WriteFile(std::string(RemoteConfig::kCacheFile), good);

  LoopbackHttpServer server;
  server.Set("/doc", {c.status, c.body});
  RemoteConfig::Start(Dir(), server.Url("/doc"));
  RunUntilSettled();
  EXPECT_EQ(RemoteConfig::fetchState(), RemoteConfig::FetchState::Failed);
  EXPECT_NE(RemoteConfig::fetchError().find(c.errorHas), std::string::npos) << RemoteConfig::fetchError();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(ReadFile(dir / RemoteConfig::kCacheFile), good);  // nothing stored is lost

  // The next start has the old cache: 9 from it, the rest defaults.
  RemoteConfig::Start(Dir(), "");
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToShop), 9);
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
}

// A single value of an unsupported kind refuses the whole document. The Huge body is well-formed
// and has 70 * 1024 + 9 = 71689 bytes, so only its size is against it. The 503 answer carries an
// acceptable "{}", so there only the status can be the cause.
INSTANTIATE_TEST_SUITE_P(
    Documents, RemoteConfigBadFetchTest,
    ::testing::Values(BadFetchCase{"Malformed", 200, "{\"PlaysToGold\": 5", "not JSON"},
                      BadFetchCase{"NotAnObject", 200, "[5]", "not a JSON object"},
                      BadFetchCase{"Huge", 200, "{\"a\": \"" + std::string(70 * 1024, 'x') + "\"}", "over 65536"},
                      BadFetchCase{"NullValue", 200, R"({"PlaysToGold": null})", "\"PlaysToGold\" is null"},
                      BadFetchCase{"NestedValue", 200, R"({"PlaysToGold": {"v": 5}})", "is object"},
                      BadFetchCase{"ListValue", 200, R"({"ChestAmmount": [1, 2]})", "is array"},
                      BadFetchCase{"ServerError", 503, "{}", "status 503"}),
    [](const ::testing::TestParamInfo<BadFetchCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigTest, AnUnreachableServiceLeavesTheDefaults) {
  RemoteConfig::Start(Dir(), "http://127.0.0.1:" + std::to_string(ClosedTcpPort()) + "/doc");
  RunUntilSettled();
  EXPECT_EQ(RemoteConfig::fetchState(), RemoteConfig::FetchState::Failed);
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
  // A failed fetch leaves no empty or partial file behind. The log line differs from the one given
  // when a cache exists, which tells the two situations apart.
  EXPECT_FALSE(fs::exists(dir / RemoteConfig::kCacheFile));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("using the defaults"), std::string::npos) << lines[0];
}

// A string is an allowed kind, so this document is accepted and cached whole. The mismatch appears
// only when the setting is read as a number: PlaysToGold falls back to 3 while PlaysToShop keeps
// its 6.
TEST_F(RemoteConfigTest, AWrongKindInAGoodDocumentFallsBackForThatNameOnly) {
  LoopbackHttpServer server;
  server.Set("/doc", {200, R"({"PlaysToGold": "lots", "PlaysToShop": 6})"});
  RemoteConfig::Start(Dir(), server.Url("/doc"));
  RunUntilSettled();
  RemoteConfig::Start(Dir(), "");
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToShop), 6);
  EXPECT_EQ(lines.size(), 1u);
}

// The two files are merged by name. PlaysToGold is only in the cache and stays 7; PlaysToShop is
// in both, and the 1 of the override replaces the 8.
TEST_F(RemoteConfigTest, TheOverrideFileWinsNameByName) {
  WriteFile(std::string(RemoteConfig::kCacheFile), R"({"PlaysToGold": 7, "PlaysToShop": 8})");
  WriteFile(std::string(RemoteConfig::kOverrideFile), R"({"PlaysToShop": 1, "UseServerTime": false})");
  RemoteConfig::Start(Dir(), "");
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 7);
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToShop), 1);
  // The fallback passed in is 1, so a result of 0 can only come from the file.
  EXPECT_EQ(RemoteConfig::GetInt("UseServerTime", 1), 0);  // true and false are 1 and 0
  EXPECT_EQ(RemoteConfig::fetchState(), RemoteConfig::FetchState::Idle);
  EXPECT_TRUE(lines.empty());
}

TEST_F(RemoteConfigTest, BrokenLocalFilesAreIgnoredWithOneLineEach) {
  // The two files fail differently: this one is not JSON, while the override is JSON with a list
  // as a value. Each is dropped as a whole and the other is still tried, hence two lines.
  WriteFile(std::string(RemoteConfig::kCacheFile), "\x01\x02 not json");
  WriteFile(std::string(RemoteConfig::kOverrideFile), R"({"PlaysToGold": [1]})");
  RemoteConfig::Start(Dir(), "");
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_TRUE(fs::exists(dir / RemoteConfig::kCacheFile));  // replaced only by a good fetch
}

TEST_F(RemoteConfigTest, AnEngineResetForgetsTheRunsValuesAndStopsTheFetch) {
  LoopbackHttpServer server;
  // The answer is held back for three seconds, so the reset below happens while the request is
  // still open.
  server.Set("/slow", {200, R"({"PlaysToGold": 7})", 3000});
  WriteFile(std::string(RemoteConfig::kCacheFile), R"({"PlaysToGold": 5})");
  RemoteConfig::Start(Dir(), server.Url("/slow"));
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 5);
  const auto before = std::chrono::steady_clock::now();
  Engine::Get().Reset();
  // The reset has to break off the request. Waiting for the answer would hold up the end of the
  // game for as long as the server likes.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));  // not waiting out the server
  EXPECT_TRUE(RemoteConfig::fetchSettled());
  // Both the cached 5 and the 7 on its way are gone from memory, which leaves the default of 3.
  // The file still holds 5 for the next start.
  EXPECT_EQ(RSettings::GetInt(RSettings::PlaysToGold), 3);
  EXPECT_EQ(ReadFile(dir / RemoteConfig::kCacheFile), R"({"PlaysToGold": 5})");
}

TEST_F(RemoteConfigTest, TheEnvironmentNamesTheServiceOverTheBuildSetting) {
  ::setenv("ZIGZAG_REMOTE_CONFIG_URL", "https://config.example.org/z.json", 1);
  // The environment is read at each call and not remembered, which is why removing the variable
  // brings back the build setting at once.
  EXPECT_EQ(RemoteConfig::ConfiguredUrl(), "https://config.example.org/z.json");
  ::unsetenv("ZIGZAG_REMOTE_CONFIG_URL");
  EXPECT_EQ(RemoteConfig::ConfiguredUrl(), build::kRemoteConfigUrl);
}

TEST(RemoteDocumentTest, ParsesTheKindsAndRefusesTheRest) {
  RemoteValues values;
  std::string error;
  ASSERT_TRUE(ParseRemoteDocument(
      R"({"i": -12, "big": 9007199254740993, "f": 2.5, "e": 1e3, "s": "a b", "t": true, "n": false})", values,
      error))
      << error;
  EXPECT_EQ(std::get<int64_t>(values.at("i")), -12);
  // This number is 2^53 + 1, the first whole number a double cannot hold. Parsed through a double
  // it would come out as 9007199254740992.
  EXPECT_EQ(std::get<int64_t>(values.at("big")), 9007199254740993);
  EXPECT_DOUBLE_EQ(std::get<double>(values.at("f")), 2.5);
  // A number written with an exponent is kept as a double even when its value is whole.
  EXPECT_DOUBLE_EQ(std::get<double>(values.at("e")), 1000.0);
  EXPECT_EQ(std::get<std::string>(values.at("s")), "a b");
  EXPECT_EQ(std::get<int64_t>(values.at("t")), 1);
  EXPECT_EQ(std::get<int64_t>(values.at("n")), 0);

  // The large number is 2^64 - 1, above the signed 64-bit limit of 9223372036854775807, and is
  // refused instead of being wrapped or rounded. Valid JSON that is not an object is refused too,
  // and so is text after the closing brace.
  const char* refused[] = {"", "{", "null", "42", "\"text\"", "[]", R"({"a": 18446744073709551615})",
                           R"({"a": [1]})", R"({"a": {}})", R"({"a": null})", "{} trailing"};
  for (const char* text : refused) {
    // Each round works on a fresh copy of the good values, so a parser that changed its output
    // before failing is caught in that round and cannot affect the next.
    RemoteValues kept = values;
    EXPECT_FALSE(ParseRemoteDocument(text, kept, error)) << text;
    EXPECT_EQ(kept.size(), values.size()) << text;  // left alone
    EXPECT_FALSE(error.empty());
  }
  // An empty object is a valid document. Success replaces the earlier contents instead of adding
  // to them, so the seven values are gone.
  EXPECT_TRUE(ParseRemoteDocument("{}", values, error));
  EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace zz
