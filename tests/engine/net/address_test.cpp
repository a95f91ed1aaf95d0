// Host entries, loopback detection and IPv4 resolution (local names only: no resolver traffic).
#include "engine/net/address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace zz::net {
namespace {

TEST(AddressTest, Tutorial_FromAnEntryToAnAddress) {
  HostPort hp;
  std::string error;
  // The port in the entry wins over the default of 123 passed beside it.
  ASSERT_TRUE(ParseHostPort("localhost:8123", 123, hp, error)) << error;
  EXPECT_EQ(hp.host, "localhost");
  EXPECT_EQ(hp.port, 8123);

  sockaddr_in address{};
  ASSERT_TRUE(ResolveIPv4(hp, address, error)) << error;
  EXPECT_EQ(ToString(address), "127.0.0.1:8123");
}

// For refused entries host and port are fillers that are not compared.
struct EntryCase {
  const char* entry;
  bool ok;
  const char* host;
  uint16_t port;
};

TEST(AddressTest, ParseHostPortTable) {
  // The first row has no port and takes the default. Ports run from 1 to 65535; 65536 must be
  // refused, not wrapped to 0 in 16 bits.
  const EntryCase cases[] = {
      {"pool.example.org", true, "pool.example.org", 123},
      {"10.1.2.3:5", true, "10.1.2.3", 5},
      {"h:65535", true, "h", 65535},
      {"h:1", true, "h", 1},
      {"h:0", false, "", 0},
      {"h:65536", false, "", 0},
      {"h:", false, "", 0},
      {"h:-1", false, "", 0},
      {"h:12 ", false, "", 0},
      {":99", false, "", 0},
      {"", false, "", 0},
      {"a:b:c", false, "", 0},
  };
  for (const EntryCase& c : cases) {
    HostPort hp;
    std::string error;
    EXPECT_EQ(ParseHostPort(c.entry, 123, hp, error), c.ok) << c.entry;
    if (c.ok) {
      EXPECT_EQ(hp.host, c.host) << c.entry;
      EXPECT_EQ(hp.port, c.port) << c.entry;
    } else {
      // The message must quote the refused entry, so that a user can find it among several.
      EXPECT_NE(error.find(c.entry), std::string::npos) << error;
    }
  }
}

TEST(AddressTest, LoopbackIsDecidedFromTheTextAlone) {
  // All of 127.x.x.x is loopback, letter case is ignored, and an IPv6 address may stand in
  // brackets.
  for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.255.0.9", "::1", "[::1]"})
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  // A name that merely begins with a loopback name or address is another host, so the match must
  // cover the whole text.
  for (const char* host : {"128.0.0.1", "10.0.0.1", "localhost.example.org", "127.0.0.1.example.org", "",
                           "0.0.0.0", "localhos"})
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

TEST(AddressTest, ResolvingANumericAddressKeepsIt) {
  sockaddr_in address{};
  std::string error;
  // sockaddr_in holds the port in network byte order; reading 9 back shows that both directions
  // convert it.
  ASSERT_TRUE(ResolveIPv4({"127.0.0.7", 9}, address, error)) << error;
  EXPECT_EQ(ToString(address), "127.0.0.7:9");
}

}  // namespace
}  // namespace zz::net
