/*
 * Decides how the machine is connected by matching two kernel views: the routing tables and the
 * list of interfaces. The route texts are parsed into names of interfaces that carry a usable
 * default route, then Classify looks for a working interface with one of those names. Parsing and
 * classifying take their input as arguments, so they work on any text or list; only Interfaces and
 * Current ask the system. No state is kept between calls.
 */
#include "engine/platform/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace zz {
namespace {

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT

// A file that cannot be opened gives an empty text, which further on simply means no routes of
// that kind.
std::string ReadFile(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Takes bare hex digits without a 0x prefix: "1f" gives 1 * 16 + 15 = 31. The limit of 16 digits
// is what 64 bits can hold. On failure out is left alone.
bool ParseHex(std::string_view text, unsigned long& out) {
  if (text.empty() || text.size() > 16) return false;
  unsigned long value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * 16 + static_cast<unsigned long>(digit);
  }
  out = value;
  return true;
}

// Runs of blanks count as one separator. The fields are views into line, so they live only as long
// as its text.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

template <class F>
void ForEachLine(std::string_view text, F each) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline is still handed over; start then passes the end and the loop
    // stops.
    if (end == std::string_view::npos) end = text.size();
    each(text.substr(start, end - start));
    start = end + 1;
  }
}

// An interface with both an IPv4 and an IPv6 default route is listed once.
void AddOnce(std::vector<std::string>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

}  // namespace

std::vector<std::string> Reachability::DefaultRouteInterfaces(std::string_view ipv4Routes,
                                                              std::string_view ipv6Routes) {
  std::vector<std::string> names;
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is the header.
  ForEachLine(ipv4Routes, [&](std::string_view line) {
    const auto f = Fields(line);
    unsigned long destination, flags, mask;
    // This also skips the header: "Destination" is not a hex number.
    if (f.size() < 8 || !ParseHex(f[1], destination) || !ParseHex(f[3], flags) || !ParseHex(f[7], mask)) return;
    // A default route matches every address, so destination and mask are both zero. Flags of 0003
    // pass: the up bit is set and 0x0200 is not.
    if (destination == 0 && mask == 0 && (flags & kRouteUp) && !(flags & kRouteReject)) AddOnce(names, f[0]);
  });
  // Destination PrefixLength Source SourceLength NextHop Metric RefCnt Use Flags Iface.
  ForEachLine(ipv6Routes, [&](std::string_view line) {
    const auto f = Fields(line);
    unsigned long prefix, flags;
    if (f.size() < 10 || f[0].size() != 32 || !ParseHex(f[1], prefix) || !ParseHex(f[8], flags)) return;
    // The address has 32 digits, too many for ParseHex, so it is tested as text: nothing but
    // zeros, with prefix length 0.
    if (f[0].find_first_not_of('0') != std::string_view::npos || prefix != 0) return;
    if ((flags & kRouteUp) && !(flags & kRouteReject) && f[9] != "lo") AddOnce(names, f[9]);
  });
  return names;
}

// "wwan0" matches "ww", while "wlan0" does not. A name shorter than a prefix is compared as it is
// and fails.
bool Reachability::IsCarrierInterface(std::string_view name) {
  for (std::string_view prefix : {"ww", "ppp", "rmnet", "ccmni"})
    if (name.substr(0, prefix.size()) == prefix) return true;
  return false;
}

NetworkReachability Reachability::Classify(std::span<const Interface> interfaces,
                                           std::span<const std::string> defaultRoutes) {
  bool carrier = false;
  for (const Interface& i : interfaces) {
    if (!i.up || i.loopback || !i.hasAddress) continue;
    if (std::find(defaultRoutes.begin(), defaultRoutes.end(), i.name) == defaultRoutes.end()) continue;
    // One local interface settles the answer, but a carrier one is only noted: with wwan0 listed
    // before eth0 the loop must go on to find eth0.
    if (!IsCarrierInterface(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    carrier = true;
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<Reachability::Interface> Reachability::Interfaces() {
  std::vector<Interface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // getifaddrs returns an entry per address, so one name can turn up several times; they are
    // merged here, and hasAddress, once true, stays true.
    auto it = std::find_if(out.begin(), out.end(), [&](const Interface& i) { return i.name == a->ifa_name; });
    if (it == out.end()) {
      out.push_back({a->ifa_name});
      it = out.end() - 1;
    }
    it->up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    it->loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    // An interface without an address still gets its flags, set above.
    if (!a->ifa_addr) continue;
    if (a->ifa_addr->sa_family == AF_INET) it->hasAddress = true;
    if (a->ifa_addr->sa_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      const std::uint8_t* b = v6->sin6_addr.s6_addr;
      // Link-local is fe80::/10, so only the top two bits of the second byte count: fe80 to febf
      // match, fec0 does not.
      const bool linkLocal = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;
      if (!linkLocal) it->hasAddress = true;
    }
  }
  freeifaddrs(list);
  return out;
}

NetworkReachability Reachability::Current() {
  const std::vector<std::string> routes =
      DefaultRouteInterfaces(ReadFile("/proc/net/route"), ReadFile("/proc/net/ipv6_route"));
  // Without a default route no interface could qualify, so the interface list is not fetched.
  if (routes.empty()) return NetworkReachability::NotReachable;
  const std::vector<Interface> interfaces = Interfaces();
  return Classify(interfaces, routes);
}

}  // namespace zz
