// Reachability: whether the machine can reach the network at all, and over what, read from its
// interfaces (getifaddrs) and its default routes (/proc/net/route, /proc/net/ipv6_route).
// Reachable means an interface that is up, running, not loopback, with an address, carries a
// default route; mobile-data interfaces (wwan, ppp, rmnet ...) count as carrier data, the rest
// as the local network, which wins when both are there.
//
//   if (Reachability::Current() == NetworkReachability::NotReachable) ShowNoInternetMessage();
//
// Current() reads the kernel's tables: some tens of microseconds, no network traffic. Call it
// when the player asks for something that needs the network, not every frame. Any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

class Reachability {
 public:
  struct Interface {
    std::string name;
    bool up = false;       // up and running (a carrier is there)
    bool loopback = false;
    bool hasAddress = false;  // IPv4, or IPv6 beyond link-local
  };

  static NetworkReachability Current();

  // The interfaces of the usable default routes in the texts of /proc/net/route and
  // /proc/net/ipv6_route (rejecting and downed routes left out); malformed lines are skipped.
  static std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes);
  static NetworkReachability Classify(std::span<const Interface> interfaces, std::span<const std::string> defaultRoutes);
  static bool IsCarrierInterface(std::string_view name);
  // The machine's interfaces now, one entry per name.
  static std::vector<Interface> Interfaces();
};

}  // namespace zz
