// One SNTP exchange with one server: a 48-byte client request, one reply, checked for sense.
//
//   NtpExchange r = QueryNtp("time.example.org:123", 200);   // blocks: use a worker thread
//   if (r.outcome == NtpOutcome::Answered) { uint32_t seconds = NtpTransmitSeconds(r.packet); }
//   else Log::Info(std::string(ToString(r.outcome)) + ": " + r.detail);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zz::net {

inline constexpr uint16_t kNtpPort = 123;
inline constexpr size_t kNtpPacketSize = 48;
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
  NtpPacket packet{};   // the reply, when answered
};

// The request: leap indicator 0, version 3, mode 3 (client), every other byte 0.
NtpPacket NtpRequest();

// Resolves `hostEntry` (default port 123), sends the request from a fresh socket connected to
// the first IPv4 address, and waits up to `timeoutMs` for the reply.
NtpExchange QueryNtp(std::string_view hostEntry, int timeoutMs);

// Empty when `reply` (of `size` bytes) is a usable server reply; else the reason. A reply is
// unusable when it is shorter than 48 bytes, is not in server mode (4), has stratum 0 (a
// kiss-o'-death, whose code is named), says its clock is unsynchronised (leap indicator 3),
// or carries a zero transmit timestamp.
std::string CheckNtpReply(const uint8_t* reply, size_t size);

// The reply's transmit timestamp: whole seconds since 1900-01-01 00:00 UTC and the binary
// fraction of a second (bytes 40 ... 43 and 44 ... 47, big-endian).
uint32_t NtpTransmitSeconds(const NtpPacket& packet);
uint32_t NtpTransmitFraction(const NtpPacket& packet);

}  // namespace zz::net
