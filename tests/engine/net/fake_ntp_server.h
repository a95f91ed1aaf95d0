// A UDP server on 127.0.0.1 that answers NTP requests the way a test asks: a sound reply with a
// chosen time, or one of the ways a server goes wrong. Header-only, so the net, persistence and
// command-line tests share it. It stops and closes when the object goes.
#pragma once

#include "build_date.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace zz::testing {

// A day after the build: a time every sound reply may carry.
inline constexpr int64_t kFakeNtpNow = build::kBuildDayUnix + 86'400;

enum class NtpBehaviour {
  Good,            // mode 4, stratum 2, the request's nonce echoed, the chosen transmit time
  WithExtension,   // a sound reply followed by 20 bytes of key and digest (68 bytes)
  Garbage,         // 48 bytes of nonsense (mode 7)
  RandomBytes,     // 48 bytes from a generator seeded with the request count
  Short,           // 20 bytes
  Oversized,       // a sound reply padded to 65,000 bytes
  KissOfDeath,     // stratum 0, code "RATE"
  Stratum16,       // stratum 16 (unsynchronised server)
  Version0,        // version 0
  Version5,        // version 5
  ZeroTimestamp,   // a sound header with a zero transmit timestamp
  ZeroReceive,     // a zero receive timestamp
  WrongOriginate,  // an originate timestamp that is not the request's nonce
  BlindReply,      // a zero originate, as a reply made without seeing the request
  BeforeBuild,     // a transmit time a day before the build
  Unsynchronised,  // leap indicator 3
  ClientMode,      // echoes a client-mode packet
  Silent,          // never answers
  FromOtherAddress,  // a sound reply, sent from 127.0.0.2
};

class FakeNtpServer {
 public:
  // Seconds since 1970 of a Good reply's transmit timestamp, and its fraction of a second.
  explicit FakeNtpServer(NtpBehaviour behaviour, int64_t unixSeconds = kFakeNtpNow, uint32_t fraction = 0)
      : behaviour_(behaviour), unixSeconds_(unixSeconds), fraction_(fraction) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeNtpServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  FakeNtpServer(const FakeNtpServer&) = delete;
  FakeNtpServer& operator=(const FakeNtpServer&) = delete;

  uint16_t port() const { return port_; }
  std::string entry() const { return "127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_.load(); }
  // Whether the last request was a 48-byte client request with byte 0 = 0x1B, a non-zero
  // transmit timestamp (the nonce) and every other byte 0.
  bool lastRequestWasWellFormed() const { return wellFormed_.load(); }
  // The transmit timestamp of the last request (the client's nonce).
  uint64_t lastNonce() const { return lastNonce_.load(); }

  // Can this machine send from 127.0.0.2? (Some sandboxes have only 127.0.0.1.)
  static bool CanUseSecondLoopbackAddress() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(0x7F000002);
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }

  // The NTP form of a time: seconds since 1900, big-endian, into bytes 40 ... 47.
  static void PutTransmit(uint8_t* packet, int64_t unixSeconds, uint32_t fraction) {
    const uint32_t ntpSeconds = static_cast<uint32_t>(unixSeconds + 2208988800LL);
    for (int i = 0; i < 4; ++i) {
      packet[40 + i] = static_cast<uint8_t>(ntpSeconds >> (24 - 8 * i));
      packet[44 + i] = static_cast<uint8_t>(fraction >> (24 - 8 * i));
    }
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      uint8_t request[128];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) continue;
      uint64_t nonce = 0;
      if (n >= 48)
        for (int i = 40; i < 48; ++i) nonce = (nonce << 8) | request[i];
      bool ok = n == 48 && request[0] == 0x1B && nonce != 0;
      for (ssize_t i = 1; ok && i < 40; ++i) ok = request[i] == 0;
      wellFormed_ = ok;
      lastNonce_ = nonce;
      ++requests_;
      Answer(from, nonce);
    }
  }

  static void Put64(uint8_t* at, uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
  }

  void Answer(const sockaddr_in& to, uint64_t nonce) {
    std::vector<uint8_t> buffer(48);
    uint8_t* reply = buffer.data();
    reply[0] = 0x1C;  // leap 0, version 3, mode 4
    reply[1] = 2;
    Put64(reply + 24, nonce);
    PutTransmit(reply, unixSeconds_, fraction_);
    std::memcpy(reply + 32, reply + 40, 8);  // received and sent in the same instant
    int from = fd_;
    int other = -1;
    switch (behaviour_) {
      case NtpBehaviour::Good: break;
      case NtpBehaviour::WithExtension:
        buffer.resize(68, 0x5A);
        break;
      case NtpBehaviour::Garbage: std::memset(reply, 0xA7, 48); break;
      case NtpBehaviour::RandomBytes: {
        std::mt19937 random(static_cast<uint32_t>(requests_.load()));
        for (uint8_t& b : buffer) b = static_cast<uint8_t>(random());
        break;
      }
      case NtpBehaviour::Short: buffer.resize(20); break;
      case NtpBehaviour::Oversized:
        buffer.resize(65'000);
        break;
      case NtpBehaviour::Stratum16: reply[1] = 16; break;
      case NtpBehaviour::Version0: reply[0] = 0x04; break;
      case NtpBehaviour::Version5: reply[0] = 0x2C; break;
      case NtpBehaviour::ZeroReceive: std::memset(reply + 32, 0, 8); break;
      case NtpBehaviour::WrongOriginate: Put64(reply + 24, nonce ^ 1); break;
      case NtpBehaviour::BlindReply: std::memset(reply + 24, 0, 8); break;
      case NtpBehaviour::BeforeBuild: PutTransmit(reply, build::kBuildDayUnix - 86'400, 0); break;
      case NtpBehaviour::KissOfDeath:
        reply[1] = 0;
        std::memcpy(reply + 12, "RATE", 4);
        break;
      case NtpBehaviour::ZeroTimestamp: std::memset(reply + 40, 0, 8); break;
      case NtpBehaviour::Unsynchronised: reply[0] = 0xDC; break;
      case NtpBehaviour::ClientMode: reply[0] = 0x1B; break;
      case NtpBehaviour::Silent: return;
      case NtpBehaviour::FromOtherAddress: {
        other = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(0x7F000002);
        bind(other, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        from = other;
        break;
      }
    }
    sendto(from, buffer.data(), buffer.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (other >= 0) close(other);
  }

  NtpBehaviour behaviour_;
  int64_t unixSeconds_;
  uint32_t fraction_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<bool> wellFormed_{false};
  std::atomic<uint64_t> lastNonce_{0};
  std::thread thread_;
};

// A UDP port on 127.0.0.1 where nothing listens (bound, then closed).
inline uint16_t ClosedUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace zz::testing
