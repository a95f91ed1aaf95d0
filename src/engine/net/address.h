// Host entries and IPv4 name resolution.
//
//   HostPort hp;
//   std::string error;
//   if (ParseHostPort("127.0.0.1:12345", 123, hp, error)) ...   // hp.host "127.0.0.1", port 12345
//   sockaddr_in addr;
//   if (ResolveIPv4(hp, addr, error)) ...                          // first IPv4 address
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zz::net {

struct HostPort {
  std::string host;
  uint16_t port = 0;
};

// "name" or "name:port" (port 1 ... 65535). Without a port, defaultPort. False, with a reason,
// for an empty name, a stray colon or a port that is not a number in range.
bool ParseHostPort(std::string_view entry, uint16_t defaultPort, HostPort& out, std::string& error);

// The first IPv4 address of the host, with the port set. Blocks for as long as the system
// resolver takes: call it on a worker thread. False with the resolver's message on failure.
bool ResolveIPv4(const HostPort& hostPort, sockaddr_in& out, std::string& error);

// "a.b.c.d:port".
std::string ToString(const sockaddr_in& address);

// Whether `host` names this machine's loopback: "localhost", 127.0.0.0/8 or ::1 (with or
// without brackets). Decided from the text alone, never by asking a resolver.
bool IsLoopbackHost(std::string_view host);

}  // namespace zz::net
