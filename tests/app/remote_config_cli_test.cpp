// Remote settings through the real binary: the document named by ZIGZAG_REMOTE_CONFIG_URL is
// fetched by one run and steers the next one (here: which NTP hosts `zigzag time` asks).
#include "app/run_binary.h"
#include "engine/net/fake_ntp_server.h"
#include "engine/net/loopback_http_server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zz::testing {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

class RemoteConfigCliTest : public ::testing::Test {
 protected:
  RunResult Time(const std::string& url) {
    return RunZigzag({"--data-dir", dir.path(), "time", "--json"}, {"ZIGZAG_REMOTE_CONFIG_URL=" + url});
  }
  void Override(const std::string& text) { std::ofstream(dir.path() + "/remote-config.json") << text; }
  void NoOverride() { fs::remove(dir.path() + "/remote-config.json"); }
  // The hosts come from the remote settings; a test never lets the built-in public list be asked.
  std::string GoodDocument() const { return R"({"NtpServersA": ")" + ntp.entry() + R"(", "UseServerTime": 1})"; }

  TempDir dir;
  FakeNtpServer ntp{NtpBehaviour::Good};
  LoopbackHttpServer http;
};

TEST_F(RemoteConfigCliTest, Tutorial_FetchedByOneRunAppliedByTheNext) {
  http.Set("/zigzag.json", {200, GoodDocument()});

  // First run: nothing cached; the override keeps this run on the device clock.
  Override(R"({"UseServerTime": 0})");
  RunResult first = Time(http.Url("/zigzag.json"));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_TRUE(json::parse(first.out)["hosts"].empty());
  EXPECT_EQ(http.requests(), 1);
  EXPECT_TRUE(first.err.empty()) << first.err;

  // Next run: the cached document names the fake server, with the service gone.
  NoOverride();
  RunResult second = Time("http://127.0.0.1:" + std::to_string(ClosedTcpPort()) + "/zigzag.json");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const json out = json::parse(second.out);
  ASSERT_EQ(out["hosts"].size(), 1u) << second.out;
  EXPECT_EQ(out["hosts"][0]["host"], ntp.entry());
  EXPECT_EQ(out["hosts"][0]["outcome"], "answered");
  EXPECT_EQ(ntp.requests(), 1);
  // One line says the fetch failed and the cache stands.
  EXPECT_NE(second.err.find("keeping the cached values"), std::string::npos) << second.err;
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
}

TEST_F(RemoteConfigCliTest, BadDocumentsLeaveTheCacheInEffect) {
  http.Set("/good", {200, GoodDocument()});
  Override(R"({"UseServerTime": 0})");
  ASSERT_EQ(Time(http.Url("/good")).exitCode, 0);
  NoOverride();

  struct Case {
    const char* name;
    LoopbackHttpServer::Route route;
    const char* errHas;
  };
  const Case cases[] = {
      {"malformed", {200, "{\"NtpServersA\": "}, "not JSON"},
      {"not an object", {200, "\"127.0.0.1:1\""}, "not a JSON object"},
      {"huge", {200, "{\"a\": \"" + std::string(100 * 1024, 'x') + "\"}"}, "over 65536 bytes"},
      {"wrong kind", {200, R"({"NtpServersA": ["127.0.0.1:1"]})"}, "is array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    http.Set("/bad", c.route);
    RunResult r = Time(http.Url("/bad"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    const json out = json::parse(r.out);
    ASSERT_EQ(out["hosts"].size(), 1u) << r.out;
    EXPECT_EQ(out["hosts"][0]["host"], ntp.entry());  // still the cached document's host
  }
}

TEST_F(RemoteConfigCliTest, AValueOfTheWrongKindFallsBackToItsDefault) {
  // "UseServerTime" as text is not an integer: its default (true) holds, with one log line.
  Override(R"({"UseServerTime": "off", "NtpServersA": ")" + ntp.entry() + R"("})");
  RunResult r = Time("");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json out = json::parse(r.out);
  ASSERT_EQ(out["hosts"].size(), 1u) << r.out;
  EXPECT_EQ(out["hosts"][0]["outcome"], "answered");
  EXPECT_NE(r.err.find("\"UseServerTime\" is string"), std::string::npos) << r.err;
}

TEST_F(RemoteConfigCliTest, PlainHttpToAnotherMachineIsRefusedWithoutTraffic) {
  Override(R"({"UseServerTime": 0})");
  RunResult r = Time("http://config.example.org/zigzag.json");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("plain http is allowed only to loopback"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() + "/remote-config-cache.json"));
}

}  // namespace
}  // namespace zz::testing
