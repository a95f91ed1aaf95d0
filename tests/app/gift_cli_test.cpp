// `zigzag gift` on the trusted clock: collecting on a fresh data folder, and the four-hour
// period against a real NTP server (chronyd on a loopback port) while the program's own clock
// is a day ahead or a day behind (moved for that one process with an LD_PRELOAD shim).
#include "app/chronyd.h"
#include "app/run_binary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <string>

namespace zz::testing {
namespace {
using nlohmann::json;

constexpr long long kDay = 86400;
constexpr long long kPeriod = 14400;

std::vector<std::string> ShiftedClock(long long seconds) {
  return {std::string("LD_PRELOAD=") + ZZ_CLOCK_SHIFT_LIB, "ZZ_CLOCK_SHIFT_SECONDS=" + std::to_string(seconds)};
}

json Gift(const std::string& dataDir, const std::string& hosts, long long clockShift, bool collect = false) {
  std::vector<std::string> args = {"--data-dir", dataDir, "gift", "--hosts", hosts, "--json"};
  if (collect) args.push_back("--collect");
  const RunResult r = RunZigzag(args, ShiftedClock(clockShift));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return json::parse(r.out, nullptr, false);
}

TEST(GiftCliTest, Tutorial_AFreshFolderCollectsFiftyCoinsAndWaits) {
  TempDir dir;
  RunResult r = RunZigzag({"--data-dir", dir.path(), "gift", "--hosts", ""});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("gift: ready (GIFT READY)"), std::string::npos) << r.out;

  r = RunZigzag({"--data-dir", dir.path(), "gift", "--hosts", "", "--collect"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("collected 50 coins"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("gift: waiting, 04:00:00 left (14400 s)"), std::string::npos) << r.out;
  EXPECT_EQ(RunZigzag({"--data-dir", dir.path(), "prefs", "get", "kgcc"}).out, "50\n");

  // Collecting again while it waits pays nothing.
  r = RunZigzag({"--data-dir", dir.path(), "gift", "--hosts", "", "--collect", "--json"});
  const json out = json::parse(r.out);
  EXPECT_EQ(out["collected"], 0);
  EXPECT_EQ(out["coins"], 50);
  EXPECT_EQ(out["name"], "NEXT IN:");
  EXPECT_FALSE(out["ready"].get<bool>());
}

TEST(GiftCliTest, AgainstARealServerNoClockOfTheDeviceReleasesTheGiftEarly) {
  const std::string chronyd = FindChronyd();
  if (chronyd.empty()) GTEST_SKIP() << "chronyd is not installed (scripts/install-deps --test installs chrony)";
  TempDir dir;
  const std::string data = dir.path() + "/data";
  long long stamp = 0;
  {
    Chronyd server(chronyd, dir.path());
    ASSERT_TRUE(server.ready()) << "chronyd did not answer on " << server.entry();

    // Collected with the device clock a day ahead: the stamp is the server's time.
    const json collected = Gift(data, server.entry(), +kDay, true);
    ASSERT_EQ(collected["collected"], 50) << collected.dump();
    ASSERT_TRUE(collected["serverTime"].is_number_integer()) << collected.dump();
    stamp = collected["stamp"].get<long long>();
    EXPECT_NEAR(collected["deviceTime"].get<double>(), static_cast<double>(std::time(nullptr) + kDay), 3);
    EXPECT_NEAR(static_cast<double>(stamp), collected["serverTime"].get<double>(), 1);
    EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(std::time(nullptr)), 3);

    struct Case {
      const char* name;
      long long clockShift;
    };
    for (const Case& c : {Case{"a day behind", -kDay}, Case{"a day ahead", +kDay}, Case{"right", 0}}) {
      SCOPED_TRACE(c.name);
      const json out = Gift(data, server.entry(), c.clockShift);
      EXPECT_FALSE(out["ready"].get<bool>()) << out.dump();
      const long long left = out["secondsLeft"].get<long long>();
      EXPECT_GE(left, kPeriod - 10);
      EXPECT_LE(left, kPeriod);
    }
  }

  // The server's time moves on to a few seconds before the end of the period, then to its end.
  struct Case {
    const char* name;
    long long serverAt;  // server seconds past the stamp when it starts
    bool ready;
  };
  for (const Case& c : {Case{"5 s before", kPeriod - 5, false}, Case{"at four hours", kPeriod, true}}) {
    SCOPED_TRACE(c.name);
    const long long serverShift = stamp + c.serverAt - static_cast<long long>(std::time(nullptr));
    TempDir serverDir;
    Chronyd server(chronyd, serverDir.path(), ShiftedClock(serverShift));
    ASSERT_TRUE(server.ready());
    const json out = Gift(data, server.entry(), +kDay);
    ASSERT_TRUE(out["serverTime"].is_number_integer()) << out.dump();
    const long long now = out["currentTime"].get<long long>();
    EXPECT_NEAR(static_cast<double>(now), out["serverTime"].get<double>(), 1);
    EXPECT_EQ(out["ready"].get<bool>(), c.ready) << out.dump();
    // Ready exactly when four hours of server time have passed since the stamp.
    EXPECT_EQ(out["ready"].get<bool>(), now - stamp >= kPeriod) << out.dump();
    if (!c.ready) {
      EXPECT_EQ(out["secondsLeft"].get<long long>(), stamp + kPeriod - now);
    }
  }
}

}  // namespace
}  // namespace zz::testing
