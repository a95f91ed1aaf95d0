// One SNTP exchange over a real loopback socket, against servers that answer well or badly.
#include "engine/net/fake_ntp_server.h"
#include "engine/net/ntp_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zz::net {
namespace {
using testing::ClosedUdpPort;
using testing::FakeNtpServer;
using testing::NtpBehaviour;

TEST(NtpClientTest, Tutorial_AskOneServerForTheTime) {
  FakeNtpServer server(NtpBehaviour::Good, 1'700'000'000, 0x80000000u);
  NtpExchange r = QueryNtp(server.entry(), 200);
  ASSERT_EQ(r.outcome, NtpOutcome::Answered) << r.detail;
  EXPECT_EQ(r.address, server.entry());
  EXPECT_EQ(r.detail, "stratum 2");
  EXPECT_EQ(NtpTransmitSeconds(r.packet), 1'700'000'000u + 2'208'988'800u);
  EXPECT_EQ(NtpTransmitFraction(r.packet), 0x80000000u);
  // What went on the wire: 48 bytes, 0x1B, then zeros.
  EXPECT_TRUE(server.lastRequestWasWellFormed());
  EXPECT_EQ(server.requests(), 1);
}

TEST(NtpClientTest, RequestIsVersionThreeClientMode) {
  const NtpPacket request = NtpRequest();
  EXPECT_EQ(request[0], 0x1B);
  for (size_t i = 1; i < request.size(); ++i) EXPECT_EQ(request[i], 0) << i;
}

struct BadServerCase {
  NtpBehaviour behaviour;
  NtpOutcome outcome;
  const char* detailHas;
};

class NtpBadServerTest : public ::testing::TestWithParam<BadServerCase> {};

TEST_P(NtpBadServerTest, CountsAsAFailureOfThatHost) {
  const BadServerCase& c = GetParam();
  FakeNtpServer server(c.behaviour);
  NtpExchange r = QueryNtp(server.entry(), 200);
  EXPECT_EQ(r.outcome, c.outcome) << r.detail;
  EXPECT_NE(r.detail.find(c.detailHas), std::string::npos) << r.detail;
  EXPECT_EQ(server.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, NtpBadServerTest,
    ::testing::Values(BadServerCase{NtpBehaviour::Garbage, NtpOutcome::BadReply, "mode 7"},
                      BadServerCase{NtpBehaviour::Short, NtpOutcome::BadReply, "only 20 of 48"},
                      BadServerCase{NtpBehaviour::KissOfDeath, NtpOutcome::BadReply, "kiss-o'-death RATE"},
                      BadServerCase{NtpBehaviour::ZeroTimestamp, NtpOutcome::BadReply, "zero transmit"},
                      BadServerCase{NtpBehaviour::Unsynchronised, NtpOutcome::BadReply, "unsynchronised"},
                      BadServerCase{NtpBehaviour::ClientMode, NtpOutcome::BadReply, "mode 3"},
                      BadServerCase{NtpBehaviour::Silent, NtpOutcome::TimedOut, "200 ms"}));

TEST(NtpClientTest, AReplyFromAnotherAddressIsNotTaken) {
  if (!FakeNtpServer::CanUseSecondLoopbackAddress()) GTEST_SKIP() << "127.0.0.2 is not usable here";
  FakeNtpServer server(NtpBehaviour::FromOtherAddress);
  NtpExchange r = QueryNtp(server.entry(), 200);
  // The connected socket drops the stranger's datagram; the wait then runs out.
  EXPECT_NE(r.outcome, NtpOutcome::Answered);
  EXPECT_EQ(server.requests(), 1);
}

TEST(NtpClientTest, NoServerOnThePortIsRefused) {
  NtpExchange r = QueryNtp("127.0.0.1:" + std::to_string(ClosedUdpPort()), 200);
  EXPECT_EQ(r.outcome, NtpOutcome::Refused) << r.detail;
}

TEST(NtpClientTest, BadHostEntriesFailBeforeAnyTraffic) {
  for (const char* entry : {"", ":123", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:12x", "::1"}) {
    NtpExchange r = QueryNtp(entry, 200);
    EXPECT_EQ(r.outcome, NtpOutcome::BadHostEntry) << entry;
    EXPECT_TRUE(r.address.empty()) << entry;
  }
}

TEST(NtpClientTest, CheckNtpReplyReadsTheHeaderBits) {
  uint8_t good[48] = {};
  good[0] = 0x24;  // leap 0, version 4, mode 4
  good[1] = 1;
  FakeNtpServer::PutTransmit(good, 1'700'000'000, 0);
  EXPECT_EQ(CheckNtpReply(good, 48), "");
  EXPECT_EQ(CheckNtpReply(good, 47), "only 47 of 48 bytes");

  uint8_t leapAdd[48];
  std::memcpy(leapAdd, good, 48);
  leapAdd[0] = 0x64;  // leap 1: a leap second is announced, still a sound reply
  EXPECT_EQ(CheckNtpReply(leapAdd, 48), "");

  uint8_t fractionOnly[48];
  std::memcpy(fractionOnly, good, 48);
  std::memset(fractionOnly + 40, 0, 4);
  fractionOnly[47] = 1;  // seconds zero but a fraction set is not "zero"
  EXPECT_EQ(CheckNtpReply(fractionOnly, 48), "");
}

TEST(NtpClientTest, OutcomesHaveReadableNames) {
  EXPECT_EQ(ToString(NtpOutcome::Answered), "answered");
  EXPECT_EQ(ToString(NtpOutcome::TimedOut), "timed out");
  EXPECT_EQ(ToString(NtpOutcome::Refused), "refused");
  EXPECT_EQ(ToString(NtpOutcome::BadReply), "bad reply");
}

}  // namespace
}  // namespace zz::net
