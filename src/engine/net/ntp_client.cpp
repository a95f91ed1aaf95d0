#include "engine/net/ntp_client.h"

#include "engine/net/address.h"
#include "engine/net/udp_socket.h"

#include <cerrno>

namespace zz::net {
namespace {
uint32_t BigEndianAt(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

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

NtpPacket NtpRequest() {
  NtpPacket request{};
  request[0] = 0x1B;
  return request;
}

std::string CheckNtpReply(const uint8_t* reply, size_t size) {
  if (size < kNtpPacketSize) return "only " + std::to_string(size) + " of 48 bytes";
  const int leap = reply[0] >> 6;
  const int mode = reply[0] & 7;
  const int stratum = reply[1];
  if (mode != 4) return "mode " + std::to_string(mode) + ", not a server reply";
  if (stratum == 0) return "kiss-o'-death " + KissCode(reply);
  if (leap == 3) return "server clock unsynchronised";
  if (BigEndianAt(reply + 40) == 0 && BigEndianAt(reply + 44) == 0) return "zero transmit timestamp";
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
  const NtpPacket request = NtpRequest();
  if (!socket.Open(error) || !socket.Connect(peer, error) || !socket.SetReceiveTimeout(timeoutMs, error) ||
      !socket.Send(request.data(), request.size(), error))
    return Fail(socket.lastErrno() == ECONNREFUSED ? NtpOutcome::Refused : NtpOutcome::SocketError, error,
                address);

  NtpExchange r;
  r.address = address;
  UdpReceive got = socket.Receive(r.packet.data(), r.packet.size());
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
  if (std::string why = CheckNtpReply(r.packet.data(), got.size); !why.empty())
    return Fail(NtpOutcome::BadReply, why, address);
  r.outcome = NtpOutcome::Answered;
  r.detail = "stratum " + std::to_string(r.packet[1]);
  return r;
}

uint32_t NtpTransmitSeconds(const NtpPacket& packet) { return BigEndianAt(packet.data() + 40); }
uint32_t NtpTransmitFraction(const NtpPacket& packet) { return BigEndianAt(packet.data() + 44); }

}  // namespace zz::net
