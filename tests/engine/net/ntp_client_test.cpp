// One SNTP exchange over a real loopback socket, against servers that answer well or badly.
#include "engine/net/fake_ntp_server.h"
#include "engine/net/ntp_client.h"
#include "engine/net/udp_socket.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>

namespace zz::net {
namespace {
using testing::ClosedUdpPort;
using testing::FakeNtpServer;
using testing::NtpBehaviour;

// Tests the SNTP client at three levels. QueryNtp talks over loopback to a FakeNtpServer whose
// behaviour the test picks, and the server's record of the last request shows what was sent.
// NtpRequest and CheckNtpReply are tested on packets in memory, where single bytes can be changed
// and exact limits tried. UdpSocket is tested against a plain socket that plays the server.
TEST(NtpClientTest, Tutorial_AskOneServerForTheTime) {
  FakeNtpServer server(NtpBehaviour::Good, testing::kFakeNtpNow, 0x80000000u);
  NtpExchange r = QueryNtp(server.entry(), 200);
  ASSERT_EQ(r.outcome, NtpOutcome::Answered) << r.detail;
  EXPECT_EQ(r.address, server.entry());
  EXPECT_EQ(r.detail, "stratum 2");
  // 2,208,988,800 is the number of seconds from 1900 to 1970. The cast keeps the low 32 bits, as
  // the packet's field does.
  EXPECT_EQ(NtpTransmitSeconds(r.packet), static_cast<uint32_t>(testing::kFakeNtpNow + 2'208'988'800));
  // The fraction counts in units of 1/2^32 second, so 0x80000000 is half a second.
  EXPECT_EQ(NtpTransmitFraction(r.packet), 0x80000000u);
  // What went on the wire: 48 bytes, 0x1B, zeros, and a nonce in the transmit timestamp.
  EXPECT_TRUE(server.lastRequestWasWellFormed());
  EXPECT_EQ(server.requests(), 1);
}

TEST(NtpClientTest, RequestIsVersionThreeClientModeWithTheNonceLast) {
  // Eight different bytes make a wrong byte order show: byte 40 must be 1 and byte 47 must be 8.
  const NtpPacket request = NtpRequest(0x0102030405060708u);
  // 0x1B is 00 011 011 in binary: leap 0, version 3, mode 3 (client).
  EXPECT_EQ(request[0], 0x1B);
  for (size_t i = 1; i < 40; ++i) EXPECT_EQ(request[i], 0) << i;
  for (size_t i = 40; i < 48; ++i) EXPECT_EQ(request[i], i - 39) << i;
}

TEST(NtpClientTest, EachRequestCarriesAFreshNonce) {
  FakeNtpServer server(NtpBehaviour::Good);
  std::set<uint64_t> nonces;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(QueryNtp(server.entry(), 200).outcome, NtpOutcome::Answered);
    // The server stores the nonce before it sends its reply, so after an answered query this is
    // the nonce of that query.
    nonces.insert(server.lastNonce());
  }
  // The set drops duplicates, so 20 entries mean that no nonce came twice.
  EXPECT_EQ(nonces.size(), 20u);
  EXPECT_EQ(nonces.count(0), 0u);
}

// detailHas is a part of the expected detail text. An empty string matches any text, which suits
// RandomBytes, where the reason for the refusal depends on the bytes drawn.
struct ServerCase {
  NtpBehaviour behaviour;
  NtpOutcome outcome;
  const char* detailHas;
};

class NtpServerReplyTest : public ::testing::TestWithParam<ServerCase> {};

TEST_P(NtpServerReplyTest, IsTakenOnlyWhenSound) {
  const ServerCase& c = GetParam();
  FakeNtpServer server(c.behaviour);
  NtpExchange r = QueryNtp(server.entry(), 200);
  EXPECT_EQ(r.outcome, c.outcome) << r.detail;
  EXPECT_NE(r.detail.find(c.detailHas), std::string::npos) << r.detail;
  // Exactly one request, even after a bad reply or a timeout: QueryNtp doesn't retry by itself.
  EXPECT_EQ(server.requests(), 1);
}

// Garbage is filled with 0xA7, binary 10 100 111, whose low three bits give the mode 7 in the
// text. WithExtension shows that bytes after the first 48 don't spoil a sound reply, while
// Oversized passes the 1024-byte limit. FromOtherAddress is not in the table because it needs a
// second loopback address, which its own test checks for first.
INSTANTIATE_TEST_SUITE_P(
    Replies, NtpServerReplyTest,
    ::testing::Values(ServerCase{NtpBehaviour::Good, NtpOutcome::Answered, "stratum 2"},
                      ServerCase{NtpBehaviour::WithExtension, NtpOutcome::Answered, "stratum 2"},
                      ServerCase{NtpBehaviour::Garbage, NtpOutcome::BadReply, "mode 7"},
                      ServerCase{NtpBehaviour::RandomBytes, NtpOutcome::BadReply, ""},
                      ServerCase{NtpBehaviour::Short, NtpOutcome::BadReply, "only 20 of 48"},
                      ServerCase{NtpBehaviour::Oversized, NtpOutcome::BadReply, "longer than 1024 bytes"},
                      ServerCase{NtpBehaviour::KissOfDeath, NtpOutcome::BadReply, "kiss-o'-death RATE"},
                      ServerCase{NtpBehaviour::Stratum16, NtpOutcome::BadReply, "stratum 16"},
                      ServerCase{NtpBehaviour::Version0, NtpOutcome::BadReply, "version 0"},
                      ServerCase{NtpBehaviour::Version5, NtpOutcome::BadReply, "version 5"},
                      ServerCase{NtpBehaviour::ZeroTimestamp, NtpOutcome::BadReply, "zero transmit"},
                      ServerCase{NtpBehaviour::ZeroReceive, NtpOutcome::BadReply, "zero receive"},
                      ServerCase{NtpBehaviour::WrongOriginate, NtpOutcome::BadReply, "originate"},
                      ServerCase{NtpBehaviour::BlindReply, NtpOutcome::BadReply, "originate"},
                      ServerCase{NtpBehaviour::BeforeBuild, NtpOutcome::BadReply, "before this build"},
                      ServerCase{NtpBehaviour::Unsynchronised, NtpOutcome::BadReply, "unsynchronised"},
                      ServerCase{NtpBehaviour::ClientMode, NtpOutcome::BadReply, "mode 3"},
                      ServerCase{NtpBehaviour::Silent, NtpOutcome::TimedOut, "200 ms"}));

TEST(NtpClientTest, AReplyFromAnotherAddressIsNotTaken) {
  if (!FakeNtpServer::CanUseSecondLoopbackAddress()) GTEST_SKIP() << "127.0.0.2 is not usable here";
  FakeNtpServer server(NtpBehaviour::FromOtherAddress);
  NtpExchange r = QueryNtp(server.entry(), 200);
  // The connected socket drops the stranger's datagram; the wait then runs out.
  EXPECT_NE(r.outcome, NtpOutcome::Answered);
  EXPECT_EQ(server.requests(), 1);
}

TEST(NtpClientTest, NoServerOnThePortIsRefused) {
  // The system answers a datagram to a closed port with an ICMP error, which a connected UDP
  // socket reports as a refused connection. The client therefore needn't wait for the timeout.
  NtpExchange r = QueryNtp("127.0.0.1:" + std::to_string(ClosedUdpPort()), 200);
  EXPECT_EQ(r.outcome, NtpOutcome::Refused) << r.detail;
}

TEST(NtpClientTest, BadHostEntriesFailBeforeAnyTraffic) {
  // In order: nothing at all, no host, no port after the colon, port 0, a port above 65535, a port
  // with a letter behind it, and an entry with more than one colon. The address stays empty in
  // each case.
  for (const char* entry : {"", ":123", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:12x", "::1"}) {
    NtpExchange r = QueryNtp(entry, 200);
    EXPECT_EQ(r.outcome, NtpOutcome::BadHostEntry) << entry;
    EXPECT_TRUE(r.address.empty()) << entry;
  }
}

// A sound reply to the request that carried kNonce, header byte 0 as given.
std::array<uint8_t, 48> SoundReply(uint8_t first = 0x24) {
  std::array<uint8_t, 48> r{};
  // The default 0x24 is 00 100 100 in binary. The top two bits are the leap indicator, the next
  // three the version and the last three the mode.
  r[0] = first;  // leap 0, version 4, mode 4
  r[1] = 1;
  // Fills the originate field with the highest byte first, so r[24] is 0xA1 and r[31] is 0x18. The
  // value must stay equal to kNonce, or every reply built here would be refused.
  for (int i = 0; i < 8; ++i) r[24 + i] = static_cast<uint8_t>(0xA1B2C3D4E5F60718u >> (56 - 8 * i));
  FakeNtpServer::PutTransmit(r.data(), testing::kFakeNtpNow, 0);
  // The receive time is copied from the transmit time, so PutTransmit has to run first.
  std::memcpy(r.data() + 32, r.data() + 40, 8);
  return r;
}
constexpr uint64_t kNonce = 0xA1B2C3D4E5F60718u;

TEST(NtpClientTest, CheckNtpReplyReadsEveryField) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    void (*edit)(std::array<uint8_t, 48>&);
    const char* refusal;  // "" when sound
  };
  // Each row makes one edit to a sound reply. 0x64 sets leap 1, 0x0C version 1, 0x3C version 7 and
  // 0x25 mode 5. A timestamp counts as zero only if all 64 bits are, so one set fraction bit is
  // enough. Seconds of 0x10101010 would be 1908 if counted from 1900, so they must be read as a
  // time after the 32-bit count wraps in 2036. The nonce read as a time falls in 1985, before the
  // build.
  const Case cases[] = {
      {"sound", [](auto&) {}, ""},
      {"leap 1 announces a leap second", [](auto& r) { r[0] = 0x64; }, ""},
      {"version 1", [](auto& r) { r[0] = 0x0C; }, ""},
      {"version 7", [](auto& r) { r[0] = 0x3C; }, "version 7, not 1 to 4"},
      {"stratum 15", [](auto& r) { r[1] = 15; }, ""},
      {"stratum 255", [](auto& r) { r[1] = 255; }, "stratum 255, not 1 to 15"},
      {"broadcast mode", [](auto& r) { r[0] = 0x25; }, "mode 5"},
      {"seconds zero (the next era) and a fraction set", [](auto& r) { std::memset(r.data() + 40, 0, 4); r[47] = 1; },
       ""},
      {"receive fraction only", [](auto& r) { std::memset(r.data() + 32, 0, 7); r[39] = 1; }, ""},
      {"one bit off the nonce", [](auto& r) { r[31] ^= 0x80; }, "originate"},
      {"the nonce put in the transmit field", [](auto& r) { std::memcpy(r.data() + 40, r.data() + 24, 8); },
       "before this build"},
      {"a time decades ahead in the next era", [](auto& r) { std::memset(r.data() + 40, 0x10, 4); }, ""},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 48> reply = SoundReply();
    c.edit(reply);
    const std::string why = CheckNtpReply(reply.data(), reply.size(), kNonce);
    // A sound reply needs the exact comparison: searching for an empty string always succeeds, so
    // a wrongly refused reply would pass.
    if (std::string_view(c.refusal).empty())
      EXPECT_EQ(why, "") << c.name;
    else
      EXPECT_NE(why.find(c.refusal), std::string::npos) << c.name << ": " << why;
  }
  // The array holds 48 bytes, but the length passed is what counts. The temporary lives until the
  // call is over.
  EXPECT_EQ(CheckNtpReply(SoundReply().data(), 47, kNonce), "only 47 of 48 bytes");
  // The build's day itself is allowed, the second before it is not.
  std::array<uint8_t, 48> atBuild = SoundReply();
  // Only bytes 40 to 47 change; the receive time keeps its later value.
  FakeNtpServer::PutTransmit(atBuild.data(), build::kBuildDayUnix, 0);
  EXPECT_EQ(CheckNtpReply(atBuild.data(), 48, kNonce), "");
  // The largest fraction puts this 1/2^32 second before the limit, so rounding up to the next
  // second would wrongly let it in.
  FakeNtpServer::PutTransmit(atBuild.data(), build::kBuildDayUnix - 1, 0xFFFFFFFFu);
  EXPECT_NE(CheckNtpReply(atBuild.data(), 48, kNonce), "");
}

TEST(NtpClientTest, RandomRepliesAreNeverTaken) {
  // The fixed seed gives the same replies in each run, so a failure can be repeated.
  std::mt19937_64 random(14);
  int taken = 0;
  for (int i = 0; i < 100'000; ++i) {
    std::array<uint8_t, 48> reply;
    for (uint8_t& b : reply) b = static_cast<uint8_t>(random());
    // The | 1 keeps the nonce from being zero. To be taken, a random reply would have to match all
    // 64 bits of it in its originate field, besides having a sound header.
    if (CheckNtpReply(reply.data(), reply.size(), random() | 1).empty()) ++taken;
  }
  EXPECT_EQ(taken, 0);
}

TEST(UdpSocketTest, TellsWhetherAnotherDatagramWaits) {
  const int server = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in serverAddress{};
  serverAddress.sin_family = AF_INET;
  serverAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&serverAddress), sizeof serverAddress), 0);
  socklen_t length = sizeof serverAddress;
  getsockname(server, reinterpret_cast<sockaddr*>(&serverAddress), &length);

  UdpSocket client;
  std::string error;
  // The chain stops at the first step that fails, so error holds that step's message. The receive
  // timeout keeps a lost datagram from hanging the test.
  ASSERT_TRUE(client.Open(error) && client.Connect(serverAddress, error) && client.SetReceiveTimeout(1000, error) &&
              client.Send("?", 1, error))
      << error;
  char byte = 0;
  sockaddr_in clientAddress{};
  // recvfrom reads the buffer's size from length and writes the address's size back, so it is set
  // anew for this call.
  length = sizeof clientAddress;
  // The client's datagram serves to tell the server which address and port to send to.
  ASSERT_EQ(recvfrom(server, &byte, 1, 0, reinterpret_cast<sockaddr*>(&clientAddress), &length), 1);
  // Loopback delivery is done when sendto returns, so both wait before the first read.
  for (const char* text : {"one", "two"})
    sendto(server, text, 3, 0, reinterpret_cast<sockaddr*>(&clientAddress), sizeof clientAddress);

  char buffer[8];
  // The buffer could hold both texts, but a read takes one datagram, so the size is 3 and not 6.
  EXPECT_EQ(client.Receive(buffer, sizeof buffer).size, 3u);
  EXPECT_TRUE(client.HasPendingDatagram());
  EXPECT_TRUE(client.HasPendingDatagram());  // looking reads nothing
  EXPECT_EQ(client.Receive(buffer, sizeof buffer).size, 3u);
  EXPECT_FALSE(client.HasPendingDatagram());
  close(server);
}

TEST(NtpClientTest, OutcomesHaveReadableNames) {
  EXPECT_EQ(ToString(NtpOutcome::Answered), "answered");
  EXPECT_EQ(ToString(NtpOutcome::TimedOut), "timed out");
  EXPECT_EQ(ToString(NtpOutcome::Refused), "refused");
  EXPECT_EQ(ToString(NtpOutcome::BadReply), "bad reply");
}

}  // namespace
}  // namespace zz::net
