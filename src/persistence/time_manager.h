// TimeManager: the trusted clock, in whole seconds since 1970-01-01 00:00 UTC. At start-up it
// asks NTP servers (the remote setting "NtpServersA", one host after another) for the time and
// keeps the difference to the device clock; from then on its time is the device clock plus that
// difference. It also keeps the largest device time seen at any start-up ("qk.tm.kdt") and uses
// it in place of a device clock that reads earlier. Named timestamps ("qk.tm.kts" + name) live
// in the preference store through SecurePrefs and survive restarts.
//
//   TimeManager* tm = TimeManager::Instance();
//   TimeManager::OnTimeManagerUpdated.Add([](TimeManager* t) { /* t->CurrentTime() is trusted */ });
//   tm->Initialize();                                   // once, at start-up
//   tm->ResetTimeStampForKey("knglft");                 // queued until ready, then stamped
//   int64_t left = tm->FireTimeWithTimeInterval(14400, "knglft");   // seconds until due
//
// Each exchange runs on a worker thread, so no frame waits for a name lookup or a silent host;
// the hosts are still tried in order, one attempt per frame, and everything observable (the
// readiness event, the stores) happens on the main thread.
//
// Tests that start the service set the remote value "UseServerTime" to 0, or "NtpServersA" to a
// loopback server of their own (RemoteConfig::Set), so the built-in public list is never asked.
#pragma once

#include "build_settings.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/net/ntp_client.h"
#include "persistence/qk_singleton.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zz {

class TimeManager : public QKSingleton<TimeManager> {
 public:
  static constexpr bool USE_SERVER_TIME = true;
  static constexpr std::string_view kUseServerTime = "UseServerTime";
  static constexpr std::string_view kNtpServersA = "NtpServersA";
  static constexpr std::string_view kNtpServersI = "NtpServersI";
  // Space-separated host entries ("name" or "name:port"; the port is 123 without one).
  static constexpr std::string_view ANDROID_NTP_LIST = build::kNtpServersA;
  static constexpr std::string_view IOS_NTP_LIST = build::kNtpServersI;
  // Receive time-out of one NTP request, in milliseconds.
  static constexpr int SERVER_TIMEOUT = 200;

  static constexpr std::string_view kDeviceTime = "qk.tm.kdt";
  static constexpr std::string_view kDeviceTimestamp = "qk.tm.kts";

  // Raised once, on the main thread, when the service becomes ready.
  static inline Event<TimeManager*> OnTimeManagerUpdated;

  // Starts the one initialisation; nothing while one runs or once ready.
  void Initialize();
  bool IsReady() const { return _timeManagerUpdated; }
  bool IsUpdating() const { return _timeManagerUpdating; }

  // Seconds since 1970 of the device's UTC clock, not corrected.
  int64_t TimeIntervalSince1970() const;
  // Trusted seconds since 1970: the device clock plus the server's difference.
  int64_t CurrentTime() const;
  // CurrentTime() in whole days since 1970.
  int64_t CurrentDay() const;

  // Stamps `key` with CurrentTime() and saves the store; before readiness the stamp is queued
  // and written, with the trusted time, when the service becomes ready.
  void ResetTimeStampForKey(std::string_view key);
  // Seconds since the stamp; -1 before readiness; the device clock (a very long time) when
  // there is no stamp. Time arithmetic stops at the 64-bit limits, so a stamp edited to an
  // end of the range reads as far in the past or the future, never as an overflow.
  int64_t ElapsedTimeForKey(std::string_view key) const;
  // Seconds left until `timeInterval` seconds after the stamp: the whole interval before
  // readiness or for a stamp in the future, 0 once due.
  int64_t FireTimeWithTimeInterval(int64_t timeInterval, std::string_view key) const;
  // Adds seconds to an existing stamp (nothing when there is none). Does not save.
  void ShiftTimestampForKey(int64_t timeInterval, std::string_view key);
  bool HasKey(std::string_view key) const;
  // Does not save.
  void RemoveKey(std::string_view key);

  // Seconds from 1970-01-01 00:00 UTC to `timeToConvert`, to the nearest second (halves to even).
  static int64_t UnixTimeStamp(std::chrono::sys_time<std::chrono::milliseconds> timeToConvert);
  // The device clock at `now` in whole seconds, rounded as UnixTimeStamp rounds a server's time.
  static int64_t SecondsOfDeviceClock(std::chrono::system_clock::time_point now);
  static uint32_t SwapEndianness(uint32_t x);
  // The service's diagnostics; a development build sees them through MyDebug.
  static void DebugLog(std::string_view text);
  // The server time of a reply's transmit timestamp, in seconds since 1970. Seconds that read
  // before 1968 belong to the NTP era that began in 2036.
  static int64_t ServerTimeOfReply(const net::NtpPacket& reply);

  // What the last initialisation did, for `zigzag time` and diagnostics.
  struct HostAttempt {
    std::string host;        // the entry as listed
    net::NtpOutcome outcome;
    std::string detail;      // why it failed, or the stratum
    std::string address;     // the address asked, once resolved
  };
  const std::vector<HostAttempt>& attempts() const { return attempts_; }
  // The server time and the device time the difference was taken from (none / -1 before the
  // service is ready; no server time when no host answered or the server is not asked).
  std::optional<int64_t> serverTimestamp() const { return serverTimestamp_; }
  int64_t deviceTimestamp() const { return deviceTimestamp_; }
  int64_t serverTimeDelta() const { return _serverTimeDelta; }

  // The device clock, seconds since 1970 UTC (null: the system clock). Tests set it before
  // Initialize; the worker reads a copy.
  using Clock = std::function<int64_t()>;
  static void SetDeviceClock(Clock clock) { deviceClock_ = std::move(clock); }

 private:
  struct Answer {
    net::NtpExchange exchange;
    int64_t deviceTime = 0;  // the device clock when the reply came
  };

  Routine NtpSequence();
  void AskOnWorker(const std::string& host);
  void FinishInitialization(std::optional<int64_t> serverTime, std::optional<int64_t> deviceTime);
  void RegisterRemoteDefaults();
  static int64_t ReadStored(std::string_view storeKey);
  static void WriteStored(std::string_view storeKey, int64_t value);
  static int64_t ReadClock(const Clock& clock);

  bool _timeManagerUpdated = false;
  bool _timeManagerUpdating = false;
  int64_t _serverTimeDelta = 0;
  std::vector<std::string> _delayedResetKeys;

  std::vector<HostAttempt> attempts_;
  std::optional<int64_t> serverTimestamp_;
  int64_t deviceTimestamp_ = -1;
  std::optional<Answer> answer_;  // set on the main thread when the worker's exchange ends
  std::jthread worker_;           // declared last: joined before the rest goes

  static inline Clock deviceClock_;
};

}  // namespace zz
