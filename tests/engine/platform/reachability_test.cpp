// Reachability: the network counts as there when an interface that is up carries a default
// route; mobile-data interfaces count as carrier data, the rest as the local network.
#include "engine/platform/reachability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

using R = Reachability;
using Names = std::vector<std::string>;

// The "no routes at all" case feeds this title row alone and expects an empty list, so a title
// must never be taken for an interface name.
constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(ReachabilityTest, Tutorial_AMachineOnEthernetReachesTheNetwork) {
  // The first row has an all-zero destination and mask, which match every address, and that makes
  // it the default route. The second has mask 00FFFFFF, so it covers a single subnet and must not
  // add a second entry. Addresses are hex with their bytes reversed: 000200C0 is 192.0.2.0.
  const std::string routes = std::string(kHeader) +
                             "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                             "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  // Both routing tables are passed in as text, IPv4 then IPv6, so the result does not depend on
  // the machine that runs the test.
  const Names defaults = R::DefaultRouteInterfaces(routes, "");
  EXPECT_EQ(defaults, Names{"eth0"});
  // After the name come up, loopback and has-an-address, in that order.
  const R::Interface interfaces[] = {{"lo", true, true, true}, {"eth0", true, false, true}};
  EXPECT_EQ(R::Classify(interfaces, defaults), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(ReachabilityTest, OnlyUsableDefaultRoutesCount) {
  struct Case {
    const char* name;
    std::string ipv4;
    std::string ipv6;
    Names expected;
  };
  // IPv6 rows have no title row and end with the flags and the interface name. A zero destination
  // with prefix length 00 is the default route, and flags 00000003 include the up bit 0x1.
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n";
  // By destination and prefix this is a default route too, but flags 00200200 carry the reject bit
  // 0x200 and lack the up bit. The "IPv6 only" case puts it ahead of the wlan0 row, so dropping it
  // must not end the scan.
  const std::string v6LoopbackReject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
  // The prefix length is hex: 40 means 64 bits, so the row is up but reaches one subnet only.
  const std::string v6Subnet =
      "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n";
  // Flags 0002 lack the up bit 0x1, while 0201 is up but also has the reject bit 0x200; neither
  // row counts.
  const Case cases[] = {
      {"no routes at all", kHeader, "", {}},
      {"a subnet route only", std::string(kHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
       v6Subnet, {}},
      {"a default route that is down", std::string(kHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
       "", {}},
      {"a rejecting default route", std::string(kHeader) + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n",
       "", {}},
      {"IPv6 only", kHeader, v6LoopbackReject + v6Default, {"wlan0"}},
      {"both families, one name each", std::string(kHeader) + "wwan0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
       v6Default, {"wwan0", "wlan0"}},
      {"the same interface twice", std::string(kHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
       "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n",
       {"eth0"}},
      {"broken lines are skipped", "garbage\neth0 zz 00 0003 0 0 0 00000000\n\n\t\t\n", "00 00 short\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Vectors are compared, so order and repeats matter: IPv4 names come before IPv6 ones, and an
    // interface found in both tables is listed once.
    EXPECT_EQ(R::DefaultRouteInterfaces(c.ipv4, c.ipv6), c.expected);
  }
}

TEST(ReachabilityTest, TheInterfaceOfTheRouteDecidesHowTheNetworkIsReached) {
  using N = NetworkReachability;
  struct Case {
    const char* name;
    std::vector<R::Interface> interfaces;
    Names routes;
    N expected;
  };
  // A route counts only when the interface it names is present, up, not loopback and has an
  // address. In the last case wwan0 stands first in both lists and the answer is still the local
  // network, so one usable local route outweighs mobile data whatever the order.
  const Case cases[] = {
      {"offline: no default route", {{"eth0", true, false, true}}, {}, N::NotReachable},
      {"the route's interface is down", {{"eth0", false, false, true}}, {"eth0"}, N::NotReachable},
      {"the route's interface has no address", {{"eth0", true, false, false}}, {"eth0"}, N::NotReachable},
      {"a route through loopback", {{"lo", true, true, true}}, {"lo"}, N::NotReachable},
      {"a route through a gone interface", {{"eth0", true, false, true}}, {"eth1"}, N::NotReachable},
      {"mobile data", {{"wwan0", true, false, true}}, {"wwan0"}, N::ReachableViaCarrierDataNetwork},
      {"mobile data by ppp", {{"ppp0", true, false, true}}, {"ppp0"}, N::ReachableViaCarrierDataNetwork},
      {"wifi", {{"wlan0", true, false, true}}, {"wlan0"}, N::ReachableViaLocalAreaNetwork},
      {"wifi wins over mobile data",
       {{"wwan0", true, false, true}, {"wlp3s0", true, false, true}},
       {"wwan0", "wlp3s0"},
       N::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(R::Classify(c.interfaces, c.routes), c.expected);
  }
  // The name alone decides here. wwp0s20u4 and wlp2s0 differ early only in their second letter, so
  // a test for a leading w would not tell them apart.
  const char* carriers[] = {"wwan0", "wwp0s20u4", "ppp0", "rmnet_data0", "ccmni1"};
  const char* locals[] = {"eth0", "wlan0", "enp3s0", "wlp2s0", "usb0", "br0"};
  for (const char* name : carriers) EXPECT_TRUE(R::IsCarrierInterface(name)) << name;
  for (const char* name : locals) EXPECT_FALSE(R::IsCarrierInterface(name)) << name;
}

// This one reads the real machine, so it can only assert what holds whatever network the machine
// has.
TEST(ReachabilityTest, TheMachineItselfAgreesWithItsOwnTables) {
  const std::vector<R::Interface> interfaces = R::Interfaces();
  bool loopback = false;
  for (const R::Interface& i : interfaces) loopback |= i.loopback;
  EXPECT_TRUE(loopback);  // every Linux machine has one
  // Any of the three answers is right, depending on the machine; the check fails only for a value
  // outside them.
  const NetworkReachability now = R::Current();
  EXPECT_TRUE(now == NetworkReachability::NotReachable || now == NetworkReachability::ReachableViaLocalAreaNetwork ||
              now == NetworkReachability::ReachableViaCarrierDataNetwork);
}

}  // namespace
}  // namespace zz
