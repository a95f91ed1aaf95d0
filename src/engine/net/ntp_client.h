// One SNTP exchange with one server: a 48-byte client request carrying a random nonce, one
// reply, checked for sense before its time is believed.
//
//   NtpExchange r = QueryNtp("time.example.org:123", 200);   // blocks: use a worker thread
//   if (r.outcome == NtpOutcome::Answered) { uint32_t seconds = NtpTransmitSeconds(r.packet); }
//   else Log::Info(std::string(ToString(r.outcome)) + ": " + r.detail);
#pragma once

#include "build_date.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zz::net {

inline constexpr uint16_t kNtpPort = 123;
inline constexpr size_t kNtpPacketSize = 48;
// Replies with extension fields or a key are read up to this size; a longer one is truncated
// and refused.
inline constexpr size_t kNtpReceiveCapacity = 1024;
using NtpPacket = std::array<uint8_t, kNtpPacketSize>;

enum class NtpOutcome {
  Answered,      // a sound server reply
  BadHostEntry,  // the entry is not "name" or "name:port"
  NoSuchHost,    // the name did not resolve
  TimedOut,      // nothing came back within the time-out
  Refused,       // no server listens there
  BadReply,      // something came back that is not a usable server reply (see detail)
  SocketError,   // the system would not open, connect or send
};

// "answered", "bad host entry", "no such host", "timed out", "refused", "bad reply",
// "socket error".
std::string_view ToString(NtpOutcome outcome);

struct NtpExchange {
  NtpOutcome outcome = NtpOutcome::SocketError;
  std::string detail;   // why it failed, or "stratum N" when answered
  std::string address;  // the address asked, "a.b.c.d:port", once resolved
  NtpPacket packet{};   // the reply's first 48 bytes, when answered
};

// The request: leap indicator 0, version 3, mode 3 (client), `nonce` in the transmit timestamp
// (bytes 40 ... 47, big-endian), every other byte 0. A server copies that field into its
// reply's originate timestamp, which is how the reply is matched to this request.
NtpPacket NtpRequest(uint64_t nonce);
// 64 bits from the system's random source; never 0 (a zero originate is what a blind reply has).
uint64_t NewNtpNonce();

// Resolves `hostEntry` (default port 123), sends a request with a fresh nonce from a socket
// connected to the first IPv4 address, and waits up to `timeoutMs` for the reply.
NtpExchange QueryNtp(std::string_view hostEntry, int timeoutMs);

// Empty when `reply` (of `size` bytes) is a usable answer to the request that carried `nonce`;
// else the reason. Refused: fewer than 48 bytes; version outside 1 ... 4; mode other than 4
// (server); stratum 0 (a kiss-o'-death, whose code is named) or above 15; leap indicator 3
// (unsynchronised); an originate timestamp other than the nonce; a zero receive or transmit
// timestamp; a transmit time before `notBeforeUnix` (seconds since 1970).
std::string CheckNtpReply(const uint8_t* reply, size_t size, uint64_t nonce,
                          int64_t notBeforeUnix = build::kBuildDayUnix);

// The reply's transmit timestamp: whole seconds since 1900-01-01 00:00 UTC and the binary
// fraction of a second (bytes 40 ... 43 and 44 ... 47, big-endian).
uint32_t NtpTransmitSeconds(const NtpPacket& packet);
uint32_t NtpTransmitFraction(const NtpPacket& packet);
// NTP seconds as whole seconds since 1970: seconds that read before 1968 belong to the era
// that began in 2036.
int64_t NtpSecondsToUnix(uint32_t ntpSeconds);

}  // namespace zz::net
