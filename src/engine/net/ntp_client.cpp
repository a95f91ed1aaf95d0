/*
 * Asks one time server for its clock over UDP and decides whether the reply can be used. QueryNtp
 * parses and resolves the entry, sends a request holding a fresh nonce, and reads one datagram.
 * The sender, size and count of datagrams are checked first, then CheckNtpReply examines the
 * contents. Only a reply that passes has its first 48 bytes copied into the result, from which the
 * transmit time can be read.
 */
#include "engine/net/ntp_client.h"

#include "engine/net/address.h"
#include "engine/net/udp_socket.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <random>

namespace zz::net {
namespace {
constexpr int64_t kNtpToUnixSeconds = 2'208'988'800;  // 1900-01-01 to 1970-01-01

uint32_t BigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

uint64_t BigEndian64(const uint8_t* bytes) {
  return (uint64_t{BigEndian32(bytes)} << 32) | BigEndian32(bytes + 4);
}

// Bytes 12 to 15 hold the code as ASCII, for example "RATE". Unprintable bytes are skipped to keep
// the text fit for a log, and "?" stands for a code with none left.
std::string KissCode(const uint8_t* reply) {
  std::string code;
  for (int i = 12; i < 16; ++i)
    if (reply[i] >= 0x20 && reply[i] < 0x7f) code += static_cast<char>(reply[i]);
  return code.empty() ? "?" : code;
}

NtpExchange Fail(NtpOutcome outcome, std::string detail, std::string address = {}) {
  NtpExchange r;
  r.outcome = outcome;
  r.detail = std::move(detail);
  r.address = std::move(address);
  return r;
}
}  // namespace

std::string_view ToString(NtpOutcome outcome) {
  switch (outcome) {
    case NtpOutcome::Answered: return "answered";
    case NtpOutcome::BadHostEntry: return "bad host entry";
    case NtpOutcome::NoSuchHost: return "no such host";
    case NtpOutcome::TimedOut: return "timed out";
    case NtpOutcome::Refused: return "refused";
    case NtpOutcome::BadReply: return "bad reply";
    case NtpOutcome::SocketError: return "socket error";
  }
  return "socket error";
}

NtpPacket NtpRequest(uint64_t nonce) {
  NtpPacket request{};
  // In binary 00 011 011: leap 0, version 3, mode 3.
  request[0] = 0x1B;
  // Highest byte first: i = 0 shifts by 56 into byte 40, i = 7 shifts by 0 into byte 47.
  // CheckNtpReply reads the echo in the same order, so the two must change together.
  for (int i = 0; i < 8; ++i) request[40 + i] = static_cast<uint8_t>(nonce >> (56 - 8 * i));
  return request;
}

uint64_t NewNtpNonce() {
  uint64_t nonce = 0;
  while (nonce == 0) {
    // A failed or short read falls back to random_device; the loop draws again if either source
    // gives 0.
    if (getrandom(&nonce, sizeof nonce, 0) != static_cast<ssize_t>(sizeof nonce)) {
      std::random_device device;
      nonce = (uint64_t{device()} << 32) ^ device();
    }
  }
  return nonce;
}

int64_t NtpSecondsToUnix(uint32_t ntpSeconds) {
  int64_t seconds = ntpSeconds;
  // A clear top bit means the counter has wrapped, so 2^32 is added. Thus 0 becomes 4294967296 -
  // 2208988800 = 2085978496, in 2036, while 0x80000000 stays in the first era and gives -61505152,
  // in 1968.
  if ((ntpSeconds & 0x80000000u) == 0) seconds += int64_t{1} << 32;
  return seconds - kNtpToUnixSeconds;
}

std::string CheckNtpReply(const uint8_t* reply, size_t size, uint64_t nonce, int64_t notBeforeUnix) {
  // Must come first: the tests below read fixed offsets up to byte 47.
  if (size < kNtpPacketSize) return "only " + std::to_string(size) + " of 48 bytes";
  const int leap = reply[0] >> 6;
  const int version = (reply[0] >> 3) & 7;
  const int mode = reply[0] & 7;
  const int stratum = reply[1];
  if (version < 1 || version > 4) return "version " + std::to_string(version) + ", not 1 to 4";
  if (mode != 4) return "mode " + std::to_string(mode) + ", not a server reply";
  // Tested before the leap value, so a reply with stratum 0 and leap 3 still names its code.
  if (stratum == 0) return "kiss-o'-death " + KissCode(reply);
  if (stratum > 15) return "stratum " + std::to_string(stratum) + ", not 1 to 15";
  if (leap == 3) return "server clock unsynchronised";
  if (BigEndian64(reply + 24) != nonce) return "originate timestamp does not match the request";
  if (BigEndian64(reply + 32) == 0) return "zero receive timestamp";
  if (BigEndian64(reply + 40) == 0) return "zero transmit timestamp";
  const int64_t transmit = NtpSecondsToUnix(BigEndian32(reply + 40));
  if (transmit < notBeforeUnix)
    return "transmit time " + std::to_string(transmit) + " is before this build (" +
           std::to_string(notBeforeUnix) + ")";
  return {};
}

NtpExchange QueryNtp(std::string_view hostEntry, int timeoutMs) {
  std::string error;
  HostPort hostPort;
  if (!ParseHostPort(hostEntry, kNtpPort, hostPort, error)) return Fail(NtpOutcome::BadHostEntry, error);
  sockaddr_in peer{};
  if (!ResolveIPv4(hostPort, peer, error)) return Fail(NtpOutcome::NoSuchHost, error);
  const std::string address = ToString(peer);

  UdpSocket socket;
  const uint64_t nonce = NewNtpNonce();
  const NtpPacket request = NtpRequest(nonce);
  // The chain stops at the first failing step, so error and lastErrno describe that step. A send
  // on a connected socket can itself report a refusal.
  if (!socket.Open(error) || !socket.Connect(peer, error) || !socket.SetReceiveTimeout(timeoutMs, error) ||
      !socket.Send(request.data(), request.size(), error))
    return Fail(socket.lastErrno() == ECONNREFUSED ? NtpOutcome::Refused : NtpOutcome::SocketError, error,
                address);

  std::array<uint8_t, kNtpReceiveCapacity> reply;
  const UdpReceive got = socket.Receive(reply.data(), reply.size());
  // Asked before Close, while the socket can still be read. A second datagram makes the exchange
  // ambiguous, so both are refused below.
  const bool another = got.status == UdpStatus::Received && socket.HasPendingDatagram();
  socket.Close();
  switch (got.status) {
    case UdpStatus::TimedOut:
      return Fail(NtpOutcome::TimedOut, "no reply within " + std::to_string(timeoutMs) + " ms", address);
    case UdpStatus::Refused: return Fail(NtpOutcome::Refused, "port unreachable", address);
    case UdpStatus::Error: return Fail(NtpOutcome::SocketError, got.message, address);
    case UdpStatus::Received: break;
  }
  // The connected socket already drops strangers; this keeps the rule explicit.
  if (got.from.sin_addr.s_addr != peer.sin_addr.s_addr || got.from.sin_port != peer.sin_port)
    return Fail(NtpOutcome::BadReply, "reply from " + ToString(got.from) + ", not " + address, address);
  if (got.truncated)
    return Fail(NtpOutcome::BadReply, "a datagram longer than " + std::to_string(kNtpReceiveCapacity) + " bytes",
                address);
  if (another) return Fail(NtpOutcome::BadReply, "more than one datagram came back", address);
  // The buffer is not initialised, so the received size is passed, not the capacity; a short
  // datagram is refused before unset bytes are read.
  if (std::string why = CheckNtpReply(reply.data(), got.size, nonce); !why.empty())
    return Fail(NtpOutcome::BadReply, why, address);
  NtpExchange r;
  r.address = address;
  std::copy_n(reply.begin(), kNtpPacketSize, r.packet.begin());
  r.outcome = NtpOutcome::Answered;
  r.detail = "stratum " + std::to_string(r.packet[1]);
  return r;
}

uint32_t NtpTransmitSeconds(const NtpPacket& packet) { return BigEndian32(packet.data() + 40); }
// Counts units of 1/2^32 second: 0x80000000 is half a second.
uint32_t NtpTransmitFraction(const NtpPacket& packet) { return BigEndian32(packet.data() + 44); }

}  // namespace zz::net
