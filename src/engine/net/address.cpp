/*
 * Splits host entries, looks up IPv4 addresses and prints them. ParseHostPort fills the HostPort
 * that ResolveIPv4 then takes; both report failure as false with a reason in error and leave out
 * untouched.
 */
#include "engine/net/address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

#include <charconv>
#include <cstring>

namespace zz::net {

bool ParseHostPort(std::string_view entry, uint16_t defaultPort, HostPort& out, std::string& error) {
  const size_t colon = entry.find(':');
  // With no colon, find gives npos and substr takes the whole entry. "::1" starts with a colon, so
  // its host is empty and it is refused.
  std::string_view host = entry.substr(0, colon);
  if (host.empty()) {
    error = "no host name in \"" + std::string(entry) + "\"";
    return false;
  }
  uint16_t port = defaultPort;
  if (colon != std::string_view::npos) {
    std::string_view digits = entry.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill all the rest: "80x" and "80:1" stop early, while 0 and 65536 are out of
    // range.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 ||
        value > 65535) {
      error = "bad port in \"" + std::string(entry) + "\"";
      return false;
    }
    port = static_cast<uint16_t>(value);
  }
  out.host = std::string(host);
  out.port = port;
  return true;
}

bool ResolveIPv4(const HostPort& hostPort, sockaddr_in& out, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing each address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(hostPort.host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    error = "cannot resolve " + hostPort.host + ": " + (rc != 0 ? gai_strerror(rc) : "no address");
    if (found) freeaddrinfo(found);
    return false;
  }
  std::memcpy(&out, found->ai_addr, sizeof(sockaddr_in));
  out.sin_port = htons(hostPort.port);
  freeaddrinfo(found);
  return true;
}

std::string ToString(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

bool IsLoopbackHost(std::string_view host) {
  if (host.size() == 9 && strncasecmp(host.data(), "localhost", 9) == 0) return true;
  if (host == "::1" || host == "[::1]") return true;
  in_addr v4{};
  const std::string text(host);
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return false;
}

}  // namespace zz::net
