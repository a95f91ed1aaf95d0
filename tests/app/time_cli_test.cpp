// `zigzag time` as a person or a script runs it: against a real NTP server (chronyd on a
// loopback port) and against fake servers that answer badly.
#include "app/chronyd.h"
#include "app/run_binary.h"
#include "engine/net/fake_ntp_server.h"
#include "engine/net/ntp_client.h"
#include "engine/storage/dir_lock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace zz::testing {
namespace {
using nlohmann::json;

// Checks how `time` asks the servers in --hosts, reports an outcome for each and derives the clock
// from the first good answer. Every run gets its own --data-dir, and a second run on the same
// folder sees what the first stored. The tests cover a genuine server, a chain of bad ones before
// a good one, no answer, no hosts and a locked folder. Status 0 means an answer or nobody to ask,
// 4 that every host failed, and 1 that the folder was in use.
TEST(TimeCliTest, Tutorial_TheTrustedClockFromARealNtpServer) {
  const std::string chronyd = FindChronyd();
  if (chronyd.empty()) GTEST_SKIP() << "chronyd is not installed (scripts/install-deps --test installs chrony)";
  TempDir dir;
  Chronyd server(chronyd, dir.path());
  ASSERT_TRUE(server.ready()) << "chronyd did not answer on " << server.entry();

  RunResult r = RunZigzag({"--data-dir", dir.path() + "/data", "time", "--hosts", server.entry(), "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json out = json::parse(r.out);
  ASSERT_EQ(out["hosts"].size(), 1u);
  EXPECT_EQ(out["hosts"][0]["host"], server.entry());
  EXPECT_EQ(out["hosts"][0]["outcome"], "answered");
  // serverTime is null when no host answered, so its type is checked before it is read as a
  // number.
  ASSERT_TRUE(out["serverTime"].is_number_integer()) << r.out;
  // chronyd serves this machine's clock, so the two agree to within a second.
  EXPECT_LE(std::llabs(out["delta"].get<long long>()), 1);
  // The clock is read here after the run has ended, hence one second more leeway than for delta.
  EXPECT_LE(std::llabs(out["currentTime"].get<long long>() - static_cast<long long>(std::time(nullptr))), 2);
  EXPECT_EQ(out["delta"].get<long long>(), out["serverTime"].get<long long>() - out["deviceTime"].get<long long>());
}

TEST(TimeCliTest, BadServersFailInTurnAndTheNextHostAnswers) {
  FakeNtpServer garbage(NtpBehaviour::Garbage), shortReply(NtpBehaviour::Short),
      kiss(NtpBehaviour::KissOfDeath), zero(NtpBehaviour::ZeroTimestamp), silent(NtpBehaviour::Silent),
      blind(NtpBehaviour::BlindReply), stratum16(NtpBehaviour::Stratum16), old(NtpBehaviour::BeforeBuild);
  // An hour ahead of the device, so an answer from this server cannot be mistaken for the device
  // clock.
  const int64_t now = std::time(nullptr);
  FakeNtpServer good(NtpBehaviour::Good, now + 3600);
  // A port with no listener is reported as refused, unlike the silent server, which has to run
  // into the timeout.
  const std::string refusedEntry = "127.0.0.1:" + std::to_string(ClosedUdpPort());
  TempDir dir;
  RunResult r = RunZigzag({"--data-dir", dir.path(), "time", "--json", "--hosts",
                           garbage.entry() + " " + shortReply.entry() + " " + kiss.entry() + " " + zero.entry() +
                               " " + blind.entry() + " " + stratum16.entry() + " " + old.entry() + " " +
                               silent.entry() + " " + refusedEntry + " " + good.entry()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json out = json::parse(r.out);
  struct Expected {
    const char* outcome;
    const char* detailHas;
  };
  // Listed in the order of the --hosts string, not of the declarations above: silent is declared
  // fifth but asked eighth. An empty detailHas matches any detail.
  const Expected expected[] = {{"bad reply", "mode 7"},         {"bad reply", "only 20 of 48"},
                               {"bad reply", "kiss-o'-death"},  {"bad reply", "zero transmit"},
                               {"bad reply", "originate timestamp does not match"},
                               {"bad reply", "stratum 16"},     {"bad reply", "before this build"},
                               {"timed out", "200 ms"},         {"refused", ""},
                               {"answered", "stratum"}};
  // Must stop the test on a mismatch, because indexing a const JSON array past its end is
  // undefined.
  ASSERT_EQ(out["hosts"].size(), std::size(expected)) << r.out;
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(out["hosts"][i]["outcome"], expected[i].outcome) << i;
    EXPECT_NE(out["hosts"][i]["detail"].get<std::string>().find(expected[i].detailHas), std::string::npos) << i;
  }
  // Exact, since the server hands out the time fixed above. The delta needs leeway because the
  // device clock runs on meanwhile: read one second later, it gives 3599.
  EXPECT_EQ(out["serverTime"].get<long long>(), now + 3600);
  EXPECT_NEAR(out["delta"].get<double>(), 3600, 2);
  EXPECT_EQ(good.requests(), 1);
}

// Failing to get an answer is still reported in full on stdout; only the warning goes to stderr.
// The delta falls back to 0, which leaves the device clock as it is.
TEST(TimeCliTest, TextOutputAndNoAnswerAtAll) {
  FakeNtpServer silent(NtpBehaviour::Silent);
  TempDir dir;
  RunResult r = RunZigzag({"--data-dir", dir.path(), "time", "--hosts", silent.entry()});
  EXPECT_EQ(r.exitCode, 4) << "no server answered";
  EXPECT_NE(r.err.find("no NTP server answered (1 host asked); the device clock is used"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("host " + silent.entry() + ": timed out (no reply within 200 ms)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("server time: none (no host answered)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("delta: 0\n"), std::string::npos) << r.out;

  // Uses the same folder on purpose, so this run starts from what the first one stored.
  RunResult j = RunZigzag({"--data-dir", dir.path(), "time", "--hosts", silent.entry(), "--json"});
  EXPECT_EQ(j.exitCode, 4);
  const json out = json::parse(j.out);
  EXPECT_TRUE(out["serverTime"].is_null());
  EXPECT_EQ(out["delta"], 0);
  // The device-time floor from the first run is in the store now and holds the second run.
  EXPECT_GE(out["deviceTime"].get<long long>(), out["currentTime"].get<long long>() - 1);
}

// With nobody to ask, the missing server time is no failure: status 0, where a silent host gives
// 4.
TEST(TimeCliTest, AnEmptyHostListTrustsTheDeviceClockAtOnce) {
  TempDir dir;
  RunResult r = RunZigzag({"--data-dir", dir.path(), "time", "--hosts", "", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json out = json::parse(r.out);
  EXPECT_TRUE(out["hosts"].empty());
  EXPECT_TRUE(out["serverTime"].is_null());
}

TEST(TimeCliTest, ABusyDataFolderIsRefused) {
  TempDir dir;
  // The lock has to stay alive until the run is over. This test process is the holder, so the
  // message must name its own pid.
  DirLock held = DirLock::TryAcquire(dir.path());  // as a running game holds it
  ASSERT_TRUE(held.held());
  RunResult r = RunZigzag({"--data-dir", dir.path(), "time", "--hosts", ""});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("is in use by process " + std::to_string(getpid())), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

}  // namespace
}  // namespace zz::testing
