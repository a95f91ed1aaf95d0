/*
 * Corrects the device clock by an offset taken from an NTP server and keeps named time stamps in
 * the preference store. Initialize either runs NtpSequence, which asks the hosts in turn, or
 * finishes at once without a server time; both ways end in FinishInitialization, which sets the
 * offset, writes the queued stamps and raises the event. A worker thread only does the exchange
 * and posts its answer to the main thread's queue. Until the service is ready, resets are queued
 * and elapsed times read -1.
 */
#include "persistence/time_manager.h"

#include "engine/core/saturating.h"
#include "engine/net/main_thread_queue.h"
#include "persistence/my_debug.h"
#include "persistence/remote_config.h"
#include "persistence/rsettings.h"
#include "persistence/secure_prefs.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace zz {

namespace {
std::string StoreKey(std::string_view key) { return std::string(TimeManager::kDeviceTimestamp) + std::string(key); }
}  // namespace

void TimeManager::Initialize() {
  if (_timeManagerUpdating || _timeManagerUpdated) return;
  RegisterRemoteDefaults();
  _timeManagerUpdated = false;
  // Set before the branch below, because FinishInitialization can run inside this call and must be
  // the last to change the flag.
  _timeManagerUpdating = true;
  attempts_.clear();
  if (RSettings::GetBool(kUseServerTime))
    StartRoutine(NtpSequence());
  else
    FinishInitialization(std::nullopt, std::nullopt);
}

void TimeManager::RegisterRemoteDefaults() {
  // Once per run: a later start of the service in the same run finds them registered.
  if (!RSettings::HasDefault(kUseServerTime)) RSettings::SetDefault(kUseServerTime, USE_SERVER_TIME);
  if (!RSettings::HasDefault(kNtpServersI)) RSettings::SetDefault(kNtpServersI, std::string(IOS_NTP_LIST));
  if (!RSettings::HasDefault(kNtpServersA)) RSettings::SetDefault(kNtpServersA, std::string(ANDROID_NTP_LIST));
}

Routine TimeManager::NtpSequence() {
  const std::optional<std::vector<std::string>> hosts = RSettings::GetStringsArray(kNtpServersA);
  std::optional<int64_t> serverTime;
  std::optional<int64_t> deviceTime;
  if (hosts) {
    for (const std::string& host : *hosts) {
      DebugLog("TM: GetNtpTime from server: " + host);
      // Cleared before the next request goes out; otherwise the wait would end at once on the
      // previous host's answer.
      answer_.reset();
      AskOnWorker(host);
      co_await WaitUntil([this] { return answer_.has_value(); });
      const net::NtpExchange& got = answer_->exchange;
      attempts_.push_back({host, got.outcome, got.detail, got.address});
      if (got.outcome == net::NtpOutcome::Answered) {
        serverTime = ServerTimeOfReply(got.packet);
        deviceTime = answer_->deviceTime;
        DebugLog("TM: ntpTimestamp: " + std::to_string(*serverTime));
      } else {
        DebugLog("TM: GetNtpTime exception: " + std::string(net::ToString(got.outcome)) + ": " + got.detail);
      }
      // A frame passes after a successful host too, so the service becomes ready no sooner than
      // the frame after the reply was handled.
      co_await NextFrame();
      if (serverTime) break;
    }
  }
  FinishInitialization(serverTime, deviceTime);
}

void TimeManager::AskOnWorker(const std::string& host) {
  MainThreadQueue& queue = MainThreadQueue::Get();
  // Assigning to worker_ joins the previous thread, which has posted its answer by then. Host and
  // clock are copied into the lambda, so the worker does not depend on the caller's string or on
  // the shared clock object.
  worker_ = std::jthread([host, clock = deviceClock_, self = Ref<TimeManager>(this), &queue] {
    Answer answer;
    answer.exchange = net::QueryNtp(host, SERVER_TIMEOUT);
    // Read on the worker right after the exchange, so the time the answer spends in the queue does
    // not end up in the offset.
    answer.deviceTime = ReadClock(clock);
    queue.Post([self, answer = std::move(answer)]() mutable {
      if (self) self->answer_ = std::move(answer);
    });
  });
}

void TimeManager::FinishInitialization(std::optional<int64_t> serverTime, std::optional<int64_t> deviceTime) {
  if (_timeManagerUpdated) return;
  int64_t d = deviceTime ? *deviceTime : TimeIntervalSince1970();
  const int64_t stored = ReadStored(kDeviceTime);
  // The larger of the two device times wins and is what the store holds afterwards. With 900
  // stored and a reading of 1000, 1000 is written, and a server time of 1060 gives an offset of
  // 60. Without a server time the offset is 0.
  if (stored < d)
    WriteStored(kDeviceTime, d);
  else
    d = stored;
  _serverTimeDelta = serverTime ? SaturatingSub(*serverTime, d) : 0;
  serverTimestamp_ = serverTime;
  deviceTimestamp_ = d;
  DebugLog("TM: InitTimeManager serverTimestamp: " + std::to_string(serverTime.value_or(-1)) +
           ", deviceTimestamp: " + std::to_string(d));

  // Taken after the offset is set, so queued stamps get the corrected time, and taken once, so
  // they all get the same value. The single save below also covers the device time written above.
  const int64_t now = CurrentTime();
  for (const std::string& key : _delayedResetKeys) WriteStored(StoreKey(key), now);
  _delayedResetKeys.clear();
  SecurePrefs::Save();

  // Both flags change before the event, so a handler that resets a stamp has it written at once
  // instead of queued.
  _timeManagerUpdated = true;
  _timeManagerUpdating = false;
  OnTimeManagerUpdated.Invoke(this);
}

int64_t TimeManager::ReadClock(const Clock& clock) {
  if (clock) return clock();
  return SecondsOfDeviceClock(std::chrono::system_clock::now());
}

// Rounded as a server's time is, so a clock in step with its server reads a delta of 0.
int64_t TimeManager::SecondsOfDeviceClock(std::chrono::system_clock::time_point now) {
  return UnixTimeStamp(std::chrono::floor<std::chrono::milliseconds>(now));
}

int64_t TimeManager::TimeIntervalSince1970() const { return ReadClock(deviceClock_); }

int64_t TimeManager::CurrentTime() const { return SaturatingAdd(TimeIntervalSince1970(), _serverTimeDelta); }

int64_t TimeManager::CurrentDay() const { return CurrentTime() / 86400; }

void TimeManager::ResetTimeStampForKey(std::string_view key) {
  if (!_timeManagerUpdated) {
    _delayedResetKeys.emplace_back(key);
    return;
  }
  WriteStored(StoreKey(key), CurrentTime());
  SecurePrefs::Save();
}

int64_t TimeManager::ElapsedTimeForKey(std::string_view key) const {
  if (!_timeManagerUpdated) return -1;
  const std::string storeKey = StoreKey(key);
  // A missing stamp reads as decades ago, which makes FireTimeWithTimeInterval report 0 for
  // ordinary intervals.
  if (!SecurePrefs::HasKey(storeKey)) return TimeIntervalSince1970();
  return SaturatingSub(CurrentTime(), ReadStored(storeKey));
}

int64_t TimeManager::FireTimeWithTimeInterval(int64_t timeInterval, std::string_view key) const {
  const int64_t elapsed = ElapsedTimeForKey(key);
  // Catches both the -1 before readiness and a stamp later than the current time. Otherwise, with
  // an interval of 14400, an elapsed time of 4400 leaves 10000 and one of 14400 leaves 0.
  if (elapsed < 0) return timeInterval;
  if (elapsed < timeInterval) return timeInterval - elapsed;
  return 0;
}

void TimeManager::ShiftTimestampForKey(int64_t timeInterval, std::string_view key) {
  const std::string storeKey = StoreKey(key);
  if (SecurePrefs::HasKey(storeKey)) WriteStored(storeKey, SaturatingAdd(ReadStored(storeKey), timeInterval));
}

bool TimeManager::HasKey(std::string_view key) const { return SecurePrefs::HasKey(StoreKey(key)); }

void TimeManager::RemoveKey(std::string_view key) {
  const std::string storeKey = StoreKey(key);
  if (SecurePrefs::HasKey(storeKey)) SecurePrefs::DeleteKey(storeKey);
}

// Times are kept as 64-bit decimal texts: for values of 32 bits the stored text is the same as
// SecurePrefs::SetInt's, and the clock does not run out in 2038.
int64_t TimeManager::ReadStored(std::string_view storeKey) {
  const std::string text = SecurePrefs::GetString(storeKey);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number in range: an empty text, "12x" or a value beyond 64 bits
  // reads as 0, the same as a missing entry.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

void TimeManager::WriteStored(std::string_view storeKey, int64_t value) {
  SecurePrefs::SetString(storeKey, std::to_string(value));
}

int64_t TimeManager::UnixTimeStamp(std::chrono::sys_time<std::chrono::milliseconds> timeToConvert) {
  const int64_t ms = timeToConvert.time_since_epoch().count();
  int64_t seconds = ms / 1000;
  int64_t rest = ms % 1000;
  // Division truncates toward zero, so a negative remainder is brought into 0..999 first: -1 ms
  // becomes second -1 with 999 ms left, which then rounds up to 0.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  // An exact half goes to the even second: 2500 ms gives 2 and 3500 ms gives 4.
  if (rest > 500 || (rest == 500 && (seconds & 1) != 0)) ++seconds;
  return seconds;
}

uint32_t TimeManager::SwapEndianness(uint32_t x) {
  return ((x & 0x000000FFu) << 24) | ((x & 0x0000FF00u) << 8) | ((x & 0x00FF0000u) >> 8) |
         ((x & 0xFF000000u) >> 24);
}

void TimeManager::DebugLog(std::string_view text) { MyDebug::Info(text); }

int64_t TimeManager::ServerTimeOfReply(const net::NtpPacket& reply) {
  uint32_t seconds = 0;
  uint32_t fraction = 0;
  // The transmit timestamp is two big-endian 32-bit numbers, seconds at byte 40 and the fraction
  // at byte 44, hence the swap on little-endian machines.
  std::memcpy(&seconds, reply.data() + 40, 4);
  std::memcpy(&fraction, reply.data() + 44, 4);
  if constexpr (std::endian::native == std::endian::little) {
    seconds = SwapEndianness(seconds);
    fraction = SwapEndianness(fraction);
  }
  uint64_t wholeSeconds = seconds;
  // A clear top bit means the 32-bit count has wrapped, so 2^32 is added: 0 stands for 4294967296
  // seconds after 1900.
  if ((seconds & 0x80000000u) == 0) wholeSeconds += uint64_t{1} << 32;
  // The fraction counts units of 2^-32 second, so 0x80000000 gives 500 ms. It is widened first
  // because the product does not fit in 32 bits.
  const uint64_t milliseconds = wholeSeconds * 1000 + ((uint64_t{fraction} * 1000) >> 32);
  using namespace std::chrono;
  const sys_time<std::chrono::milliseconds> ntpEpoch = sys_days{year{1900} / January / 1};
  return UnixTimeStamp(ntpEpoch + std::chrono::milliseconds(static_cast<int64_t>(milliseconds)));
}

}  // namespace zz
