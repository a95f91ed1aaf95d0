// The trusted clock: NTP over real loopback sockets (a fake server of the test's own), the
// device-time floor, named timestamps, delayed resets and the readiness event.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/fake_ntp_server.h"
#include "engine/storage/preference_store.h"
#include "persistence/default_settings.h"
#include "persistence/remote_config.h"
#include "persistence/secure_prefs.h"
#include "persistence/time_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <chrono>
#include <memory>
#include <thread>

namespace zz {
namespace {
using testing::FakeNtpServer;
using testing::NtpBehaviour;
using namespace std::chrono;

// Drives TimeManager from a host list to a trusted time and checks what it leaves in the secure
// preferences. The fixture swaps the device clock for g_device, resets engine and store around
// each test and counts readiness events. A test sets hosts and device time first, then calls
// Initialize, which starts the exchange, and runs frames until the service is ready. The delta is
// server time minus the device-time floor, and the current time is the device clock plus that
// delta. The conversion tests need no fixture: they hand instants and home-made packets straight
// to static functions.
constexpr int64_t kNtpNow = testing::kFakeNtpNow;  // what the fake servers say

// Seconds the device clock reads, moved only by hand, so elapsed times come out exact. The clock
// function reads it without a capture, and being atomic it may be read from another thread.
std::atomic<int64_t> g_device{kNtpNow};

class TimeManagerTest : public ::testing::Test {
 protected:
  // The engine is reset first, so a service left by an earlier test is gone before its store is
  // closed and emptied. The listener captures this, so it must not outlive the fixture.
  void SetUp() override {
    Engine::Get().Reset();
    PreferenceStore::Close();
    SecurePrefs::DeleteAll();
    g_device = kNtpNow;
    TimeManager::SetDeviceClock([] { return g_device.load(); });
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{1});
    token = TimeManager::OnTimeManagerUpdated.Add([this](TimeManager* tm) {
      ++events;
      eventFrom = tm;
      eventThread = std::this_thread::get_id();
    });
  }
  // Unhooks the listener first, so nothing in the reset can reach this fixture, and drops the
  // service before its clock and store go.
  void TearDown() override {
    TimeManager::OnTimeManagerUpdated.Remove(token);
    Engine::Get().Reset();
    TimeManager::SetDeviceClock(nullptr);
    SecurePrefs::DeleteAll();
    PreferenceStore::Close();
  }
  void UseHosts(const std::string& hosts) { RemoteConfig::Set(std::string(TimeManager::kNtpServersA), hosts); }
  // Runs frames until the service is ready (bounded: a few silent hosts take well under this).
  TimeManager* InitializeAndWait() {
    TimeManager* tm = TimeManager::Instance();
    // The test may have called Initialize already; a repeat starts no second exchange, so both
    // ways work.
    tm->Initialize();
    // Measured on steady_clock, because the faked device clock stands still and would never reach
    // a deadline.
    const auto deadline = steady_clock::now() + seconds(10);
    while (!tm->IsReady() && steady_clock::now() < deadline) {
      Engine::Get().RunFrames(1);
      // The exchange needs real time on a worker thread, so each pass waits 1 ms instead of
      // spinning.
      std::this_thread::sleep_for(milliseconds(1));
    }
    // ASSERT_TRUE returns void and would not compile in a function with a result, so a time-out is
    // recorded and the test goes on.
    EXPECT_TRUE(tm->IsReady());
    return tm;
  }
  // stoll throws on text that does not start with a number, so a bad value fails the test instead
  // of passing for 0.
  static int64_t Stored(std::string_view key) { return std::stoll(SecurePrefs::GetString(key)); }

  Event<TimeManager*>::Token token = 0;
  int events = 0;
  TimeManager* eventFrom = nullptr;
  std::thread::id eventThread;
};

TEST_F(TimeManagerTest, Tutorial_ADeviceClockAnHourAheadIsCorrected) {
  FakeNtpServer server(NtpBehaviour::Good, kNtpNow);
  UseHosts(server.entry());
  // The delta is kNtpNow - (kNtpNow + 3600) = -3600; added to the device clock it gives kNtpNow
  // again.
  g_device = kNtpNow + 3600;

  TimeManager* tm = TimeManager::Instance();
  tm->Initialize();
  EXPECT_FALSE(tm->IsReady());  // the exchange runs on a worker; no frame waits for it
  EXPECT_EQ(tm->FireTimeWithTimeInterval(14400, "knglft"), 14400);
  InitializeAndWait();

  EXPECT_EQ(tm->serverTimeDelta(), -3600);
  EXPECT_EQ(tm->CurrentTime(), kNtpNow);
  EXPECT_EQ(tm->CurrentDay(), kNtpNow / 86400);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(eventFrom, tm);
  // The event has to arrive on the thread that runs the frames, not on the worker that did the
  // exchange.
  EXPECT_EQ(eventThread, std::this_thread::get_id());
  ASSERT_EQ(tm->attempts().size(), 1u);
  EXPECT_EQ(tm->attempts()[0].outcome, net::NtpOutcome::Answered);
  EXPECT_TRUE(server.lastRequestWasWellFormed());
}

// One way for a host to fail, the outcome it is filed under, and a piece of the detail text that
// tells which check refused it.
struct FailingHostCase {
  NtpBehaviour behaviour;
  net::NtpOutcome outcome;
  const char* detailHas;
};

class TimeManagerFailingHostTest : public TimeManagerTest,
                                   public ::testing::WithParamInterface<FailingHostCase> {};

// The two servers tell different times, so the delta shows which one was believed: 50 from the
// good host, 999 had the bad reply been used.
TEST_P(TimeManagerFailingHostTest, TheNextHostAnswers) {
  const FailingHostCase& c = GetParam();
  FakeNtpServer bad(c.behaviour, kNtpNow + 999);
  FakeNtpServer good(NtpBehaviour::Good, kNtpNow + 50);
  UseHosts(bad.entry() + " " + good.entry());
  TimeManager* tm = InitializeAndWait();

  ASSERT_EQ(tm->attempts().size(), 2u);
  EXPECT_EQ(tm->attempts()[0].host, bad.entry());
  EXPECT_EQ(tm->attempts()[0].outcome, c.outcome);
  EXPECT_NE(tm->attempts()[0].detail.find(c.detailHas), std::string::npos) << tm->attempts()[0].detail;
  EXPECT_EQ(tm->attempts()[1].outcome, net::NtpOutcome::Answered);
  EXPECT_EQ(tm->serverTimeDelta(), 50);  // the good host's time, never the bad one's
  EXPECT_EQ(bad.requests(), 1);
  EXPECT_EQ(good.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, TimeManagerFailingHostTest,
    ::testing::Values(FailingHostCase{NtpBehaviour::Garbage, net::NtpOutcome::BadReply, "mode"},
                      FailingHostCase{NtpBehaviour::Short, net::NtpOutcome::BadReply, "of 48 bytes"},
                      FailingHostCase{NtpBehaviour::KissOfDeath, net::NtpOutcome::BadReply, "kiss-o'-death"},
                      FailingHostCase{NtpBehaviour::ZeroTimestamp, net::NtpOutcome::BadReply, "zero transmit"},
                      FailingHostCase{NtpBehaviour::Unsynchronised, net::NtpOutcome::BadReply, "unsynchronised"},
                      FailingHostCase{NtpBehaviour::RandomBytes, net::NtpOutcome::BadReply, ""},
                      FailingHostCase{NtpBehaviour::WrongOriginate, net::NtpOutcome::BadReply, "originate"},
                      FailingHostCase{NtpBehaviour::Stratum16, net::NtpOutcome::BadReply, "stratum 16"},
                      FailingHostCase{NtpBehaviour::Version0, net::NtpOutcome::BadReply, "version 0"},
                      FailingHostCase{NtpBehaviour::Oversized, net::NtpOutcome::BadReply, "longer than"},
                      FailingHostCase{NtpBehaviour::BeforeBuild, net::NtpOutcome::BadReply, "before this build"},
                      // A silent host costs its 200 ms time-out, then the next is asked.
                      FailingHostCase{NtpBehaviour::Silent, net::NtpOutcome::TimedOut, "within 200 ms"}));

// The two good servers are 10 s apart, so a delta of 10 names the first, and the request count
// shows that the second was not asked as well.
TEST_F(TimeManagerTest, HostsAreAskedInOrderOnePerFrameAndTheFirstAnswerWins) {
  FakeNtpServer first(NtpBehaviour::Good, kNtpNow + 10);
  FakeNtpServer second(NtpBehaviour::Good, kNtpNow + 20);
  // A port nobody listens on and a malformed entry each count as an attempt with an outcome of its
  // own, so the answering host is attempts()[2].
  UseHosts("127.0.0.1:" + std::to_string(testing::ClosedUdpPort()) + " bad:entry:x " + first.entry() + " " +
           second.entry());
  TimeManager* tm = InitializeAndWait();
  ASSERT_EQ(tm->attempts().size(), 3u);
  EXPECT_EQ(tm->attempts()[0].outcome, net::NtpOutcome::Refused);
  EXPECT_EQ(tm->attempts()[1].outcome, net::NtpOutcome::BadHostEntry);
  EXPECT_EQ(tm->serverTimeDelta(), 10);
  EXPECT_EQ(second.requests(), 0);
  // Three attempts, each followed by a frame's wait.
  EXPECT_GE(Time::frameCount(), 3u);
}

TEST_F(TimeManagerTest, WhenEveryHostFailsTheDeviceClockIsTrusted) {
  FakeNtpServer silent(NtpBehaviour::Silent);
  // One silent server listed twice: equal entries are not merged, so there are two attempts.
  UseHosts(silent.entry() + " " + silent.entry());
  g_device = kNtpNow + 77;
  TimeManager* tm = InitializeAndWait();
  EXPECT_EQ(tm->attempts().size(), 2u);
  // With no answer the optional stays empty instead of holding 0, the delta of 0 makes CurrentTime
  // the plain device reading, and the event still comes, so listeners are not left waiting.
  EXPECT_FALSE(tm->serverTimestamp().has_value());
  EXPECT_EQ(tm->serverTimeDelta(), 0);
  EXPECT_EQ(tm->CurrentTime(), kNtpNow + 77);
  EXPECT_EQ(events, 1);
}

struct FloorCase {
  const char* name;
  bool useServer;
  int64_t storedFloor;  // -1: none stored
  int64_t device;
  int64_t expectedFloor;
  int64_t expectedCurrent;
};

// The floor becomes the larger of the stored value and the device reading. In the last row it
// rises to kNtpNow + 30, the delta is -30, and the current time is kNtpNow + 30 - 30 = kNtpNow.
// Without a server the delta is 0, so a higher floor is kept in the store but does not move the
// current time.
TEST_F(TimeManagerTest, TheDeviceTimeFloorTable) {
  const FloorCase cases[] = {
      {"device only, no floor yet", false, -1, kNtpNow, kNtpNow, kNtpNow},
      {"device only, floor lower: raised", false, kNtpNow - 5, kNtpNow, kNtpNow, kNtpNow},
      {"device only, floor higher: kept", false, kNtpNow + 5, kNtpNow, kNtpNow + 5, kNtpNow},
      // The device reads 600 s before the floor: the floor stands in for it, so the trusted
      // clock lags the server by those 600 s.
      {"server, device 600 s behind the floor", true, kNtpNow, kNtpNow - 600, kNtpNow, kNtpNow - 600},
      {"server, floor lower", true, kNtpNow - 600, kNtpNow + 30, kNtpNow + 30, kNtpNow},
  };
  for (const FloorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a new service, since a ready one ignores Initialize. The old one goes before
    // its stored values are wiped.
    Engine::Get().Reset();
    SecurePrefs::DeleteAll();
    // A new server for each row, so its request count starts from 0.
    FakeNtpServer server(NtpBehaviour::Good, kNtpNow);
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{c.useServer ? 1 : 0});
    UseHosts(server.entry());
    if (c.storedFloor >= 0) SecurePrefs::SetString(TimeManager::kDeviceTime, std::to_string(c.storedFloor));
    g_device = c.device;
    TimeManager* tm = TimeManager::Instance();
    tm->Initialize();
    if (!c.useServer) {
      EXPECT_TRUE(tm->IsReady());  // at once, within Initialize
    }
    // The device-only rows are ready by now, so the wait inside ends at once.
    InitializeAndWait();
    EXPECT_EQ(Stored(TimeManager::kDeviceTime), c.expectedFloor);
    EXPECT_EQ(tm->CurrentTime(), c.expectedCurrent);
    EXPECT_EQ(server.requests(), c.useServer ? 1 : 0);
  }
}

TEST_F(TimeManagerTest, AnEmptyHostListIsReadyAtOnceWithTheDeviceClock) {
  UseHosts("");
  TimeManager* tm = TimeManager::Instance();
  // No frame is run in this test: with no host to ask, both readiness and the event must come from
  // within Initialize.
  tm->Initialize();
  EXPECT_TRUE(tm->IsReady());
  EXPECT_EQ(tm->serverTimeDelta(), 0);
  EXPECT_TRUE(tm->attempts().empty());
  EXPECT_EQ(events, 1);
}

// The fire time is the interval less the elapsed time, held between 0 and the interval: 14400 -
// 1000 = 13400, 14400 - 100000 gives 0, and a stamp 50 s ahead gives 14400, not 14450.
TEST_F(TimeManagerTest, FireTimeTable) {
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  TimeManager* tm = TimeManager::Instance();
  // Without a trusted time the elapsed time is -1 and the fire time is the whole interval; once
  // ready, the same missing stamp counts as overdue and gives 0.
  EXPECT_EQ(tm->ElapsedTimeForKey("gift"), -1);  // before readiness
  EXPECT_EQ(tm->FireTimeWithTimeInterval(14400, "gift"), 14400);
  tm->Initialize();

  struct Case {
    const char* name;
    // A negative age is a stamp in the future, so -1 could not stand for "no stamp".
    int64_t stampAgo;  // seconds before now; INT64_MIN: no stamp
    int64_t fireTime;
  };
  const Case cases[] = {
      {"no stamp: long overdue", INT64_MIN, 0},
      {"1000 s old", 1000, 13400},
      {"just stamped", 0, 14400},
      {"exactly due", 14400, 0},
      {"well past", 100000, 0},
      {"a stamp in the future", -50, 14400},
  };
  for (const Case& c : cases) {
    // Clears the stamp of the row before, so the row without one does not depend on its place in
    // the table.
    tm->RemoveKey("gift");
    if (c.stampAgo != INT64_MIN)
      SecurePrefs::SetString(std::string(TimeManager::kDeviceTimestamp) + "gift", std::to_string(kNtpNow - c.stampAgo));
    EXPECT_EQ(tm->FireTimeWithTimeInterval(14400, "gift"), c.fireTime) << c.name;
  }
  tm->RemoveKey("gift");
  // A missing stamp counts as 0, so the elapsed time is the current time itself.
  EXPECT_EQ(tm->ElapsedTimeForKey("gift"), kNtpNow);
}

TEST_F(TimeManagerTest, AResetBeforeReadinessIsWrittenWithTheTrustedTimeThenTheEventFollows) {
  FakeNtpServer server(NtpBehaviour::Good, kNtpNow);
  UseHosts(server.entry());
  // Behind the server by 1234 s, so a stamp taken from the raw device clock would show up as
  // kNtpNow - 1234.
  g_device = kNtpNow - 1234;
  TimeManager* tm = TimeManager::Instance();
  tm->Initialize();
  tm->ResetTimeStampForKey(DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME);
  tm->ResetTimeStampForKey("second");
  // The resets are only remembered until the time is trusted; the store has no stamp yet.
  EXPECT_FALSE(tm->HasKey(DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME));
  int64_t stampSeenByEvent = 0;
  // Looks at the store from inside the event, since the waiting stamps must be written before
  // listeners run. The lambda refers to a local, so it is removed before the test returns.
  const auto seen = TimeManager::OnTimeManagerUpdated.Add([&](TimeManager* t) {
    // The text of the key constant is spelled out, so a change to the stored name fails here.
    stampSeenByEvent = Stored(std::string(TimeManager::kDeviceTimestamp) + "knglft");
    EXPECT_TRUE(t->HasKey("second"));
  });
  InitializeAndWait();
  TimeManager::OnTimeManagerUpdated.Remove(seen);
  EXPECT_EQ(stampSeenByEvent, kNtpNow);
  EXPECT_EQ(tm->ElapsedTimeForKey("knglft"), 0);
  EXPECT_EQ(events, 1);
  // The store was saved: the stamps are not pending.
  EXPECT_FALSE(PreferenceStore::Current().HasPendingWrites());
}

TEST_F(TimeManagerTest, StampsCanBeShiftedAndRemovedWithoutASave) {
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  TimeManager* tm = TimeManager::Instance();
  tm->Initialize();
  tm->ShiftTimestampForKey(100, "k");  // nothing to shift
  EXPECT_FALSE(tm->HasKey("k"));
  // A reset saves the store at once, whereas the shift below leaves its write pending.
  tm->ResetTimeStampForKey("k");
  EXPECT_FALSE(PreferenceStore::Current().HasPendingWrites());
  // The clock stands still, so moving the stamp back by 300 s turns an elapsed time of 0 into 300.
  tm->ShiftTimestampForKey(-300, "k");
  EXPECT_EQ(tm->ElapsedTimeForKey("k"), 300);
  EXPECT_TRUE(PreferenceStore::Current().HasPendingWrites());
  tm->RemoveKey("k");
  EXPECT_FALSE(tm->HasKey("k"));
  tm->RemoveKey("k");  // twice is fine
}

// 2^32 needs 33 bits; cut to 32 it would be stored as 0.
TEST_F(TimeManagerTest, TimesPast2038AreStoredWhole) {
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  g_device = int64_t{1} << 32;  // the year 2106
  TimeManager* tm = TimeManager::Instance();
  tm->Initialize();
  tm->ResetTimeStampForKey("far");
  EXPECT_EQ(Stored(TimeManager::kDeviceTime), int64_t{1} << 32);
  EXPECT_EQ(tm->ElapsedTimeForKey("far"), 0);
}

TEST_F(TimeManagerTest, OneInitialisationAtATimeAndReadyIsFinal) {
  FakeNtpServer server(NtpBehaviour::Good, kNtpNow);
  UseHosts(server.entry());
  TimeManager* tm = TimeManager::Instance();
  tm->Initialize();
  tm->Initialize();
  InitializeAndWait();
  tm->Initialize();
  // Gives a second exchange, had the last Initialize started one, frames in which to show up as
  // another request or event.
  Engine::Get().RunFrames(5);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(tm->IsReady());
}

// The worker still waits for a reply when its service goes. The frames afterwards would deliver a
// leftover event, and there must be none.
TEST_F(TimeManagerTest, GoingAwayMidExchangeIsQuiet) {
  FakeNtpServer silent(NtpBehaviour::Silent);
  UseHosts(silent.entry());
  TimeManager::Instance()->Initialize();
  Engine::Get().RunFrames(1);
  Engine::Get().Reset();  // destroys the service while its worker waits on the socket
  Engine::Get().RunFrames(30);
  EXPECT_EQ(events, 0);
}

// Exact halves go to the even neighbour: 500 ms to 0, 1500 and 2500 ms both to 2, and likewise
// below zero. Adding 500 and dividing by 1000 would give 1 for the first and 3 for the last.
TEST(TimeConversionTest, UnixTimeStampRoundsHalvesToEven) {
  struct Case {
    int64_t ms;
    int64_t seconds;
  };
  const Case cases[] = {{0, 0},        {499, 0},       {500, 0},      {501, 1},     {1500, 2},
                        {2500, 2},     {2501, 3},      {-500, 0},     {-501, -1},   {-1500, -2},
                        {-2500, -2},   {1999, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(TimeManager::UnixTimeStamp(sys_time<milliseconds>(milliseconds(c.ms))), c.seconds) << c.ms;
  // NTP counts from 1900, so this is the offset between NTP and Unix seconds.
  EXPECT_EQ(TimeManager::UnixTimeStamp(sys_days{year{1900} / January / 1}), -2208988800LL);
}

// NTP fields are big-endian, so a little-endian machine must turn the four bytes round; doing it
// twice gives the value back.
TEST(TimeConversionTest, SwapEndiannessReversesTheBytes) {
  EXPECT_EQ(TimeManager::SwapEndianness(0x11223344u), 0x44332211u);
  EXPECT_EQ(TimeManager::SwapEndianness(0x000000FFu), 0xFF000000u);
  EXPECT_EQ(TimeManager::SwapEndianness(TimeManager::SwapEndianness(0xDEADBEEFu)), 0xDEADBEEFu);
}

// The fraction counts units of 2^-32 s, so 0x80000000 is exactly half and goes to the even second.
// In the era row 2085978496 + 2208988800 = 2^32, so the 32-bit seconds field wraps and holds 16,
// which must not be read as a time in 1900.
TEST(TimeConversionTest, ServerTimeOfTheTransmitTimestamp) {
  struct Case {
    const char* name;
    int64_t unixSeconds;
    uint32_t fraction;
    int64_t expected;
  };
  const Case cases[] = {
      {"whole second", kNtpNow, 0, kNtpNow},
      {"just under half", kNtpNow, 0x7FFFFFFFu, kNtpNow},
      {"half of an even second stays", kNtpNow, 0x80000000u, kNtpNow},
      {"half of an odd second goes up", kNtpNow + 1, 0x80000000u, kNtpNow + 2},
      {"0.75 s", kNtpNow, 0xC0000000u, kNtpNow + 1},
      // After 2036-02-07 06:28:16 UTC the seconds start again from 0 (NTP era 1).
      {"era 1", 2085978496LL + 16, 0, 2085978496LL + 16},
  };
  for (const Case& c : cases) {
    net::NtpPacket reply{};
    FakeNtpServer::PutTransmit(reply.data(), c.unixSeconds, c.fraction);
    EXPECT_EQ(TimeManager::ServerTimeOfReply(reply), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zz

namespace zz {
namespace {

TEST(TimeConversionTest, DeviceAndServerSecondsRoundAlike) {
  // One instant read from both clocks gives the same second, so a device in step reads delta 0.
  const int64_t evenSecond = kNtpNow - kNtpNow % 2;
  // Both parities are needed: at 500 ms an even second stays and an odd one goes up, so clocks
  // that treat halves differently would disagree on one of them.
  for (int64_t second : {evenSecond, evenSecond + 1}) {
    // 1 ms is 4294967.296 units; cut to 4294967 it would fall short of 1 ms, so it becomes
    // 4294968. 500 ms gives 0x80000000, an exact half.
    for (int ms : {0, 1, 499, 500, 501, 999}) {
      const sys_time<milliseconds> instant{seconds(second) + milliseconds(ms)};
      net::NtpPacket reply{};
      // The NTP fraction of a whole number of milliseconds, rounded up so it reads back exactly.
      const uint32_t fraction = static_cast<uint32_t>(((uint64_t{static_cast<uint64_t>(ms)} << 32) + 999) / 1000);
      FakeNtpServer::PutTransmit(reply.data(), second, fraction);
      EXPECT_EQ(TimeManager::SecondsOfDeviceClock(instant), TimeManager::ServerTimeOfReply(reply))
          << second << " s + " << ms << " ms";
    }
  }
}

// Sums and differences must stop at the 64-bit limits, because signed overflow is undefined
// behaviour.
TEST_F(TimeManagerTest, StoredTimesAtTheEndsOfTheRangeStayInRange) {
  // Edited stores: the largest device time and a stamp at either 64-bit limit.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* name;
    int64_t deviceFloor;  // "qk.tm.kdt"
    int64_t stamp;
    int64_t elapsed;
    int64_t fireTime;  // of a 14400 s interval
  };
  // First row: now - kMin would pass kMax, so it stops there. Third row: the delta is kNtpNow -
  // kMax, the clock reads 2 * kNtpNow - kMax, and less the stamp that leaves kNtpNow - kMax.
  // Fourth row: kMin is -kMax - 1, so the limits cancel to 2 * kNtpNow + 1.
  const Case cases[] = {
      {"stamp at the smallest", 0, kMin, kMax, 0},
      {"stamp at the largest", 0, kMax, kNtpNow - kMax, 14400},
      {"device floor at the largest, stamp now", kMax, kNtpNow, kNtpNow - kMax, 14400},
      {"device floor at the largest, stamp at the smallest", kMax, kMin, 2 * kNtpNow + 1, 0},
      {"device floor at the smallest is replaced", kMin, kNtpNow - 1000, 1000, 13400},
  };
  FakeNtpServer server(NtpBehaviour::Good, kNtpNow);
  for (const Case& c : cases) {
    Engine::Get().Reset();
    SecurePrefs::DeleteAll();
    SecurePrefs::SetString(TimeManager::kDeviceTime, std::to_string(c.deviceFloor));
    SecurePrefs::SetString(std::string(TimeManager::kDeviceTimestamp) + "gift", std::to_string(c.stamp));
    UseHosts(server.entry());
    TimeManager* tm = InitializeAndWait();
    EXPECT_EQ(tm->ElapsedTimeForKey("gift"), c.elapsed) << c.name;
    EXPECT_EQ(tm->FireTimeWithTimeInterval(14400, "gift"), c.fireTime) << c.name;
    // A shift is held at the limits too: kMax + kMax stays kMax, and kNtpNow + kMax ends there as
    // well.
    tm->ShiftTimestampForKey(c.stamp < 0 ? kMin : kMax, "gift");
    EXPECT_EQ(Stored(std::string(TimeManager::kDeviceTimestamp) + "gift"), c.stamp < 0 ? kMin : kMax) << c.name;
  }
}

}  // namespace
}  // namespace zz
