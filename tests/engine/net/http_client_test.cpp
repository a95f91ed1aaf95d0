// HTTP GET over libcurl against a server of the test's own on loopback.
#include "engine/net/http_client.h"
#include "engine/net/loopback_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zz::net {
namespace {
using testing::ClosedTcpPort;
using testing::LoopbackHttpServer;

// Runs HttpGet end to end on loopback. A test that needs a server starts its own
// LoopbackHttpServer, gives a path its answer, sends one request and checks the outcome, and often
// the body or error too. The failure table puts several routes through one test body, while the
// address and closed-port tests work without a server. HttpGet returns only when the transfer has
// ended, so the stop test runs it on a worker thread and cancels it from outside.
TEST(HttpClientTest, Tutorial_FetchADocument) {
  LoopbackHttpServer server;
  server.Set("/config.json", {200, R"({"PlaysToGold": 5})"});

  HttpGetRequest request;
  request.url = server.Url("/config.json");
  HttpGetResult r = HttpGet(request);
  ASSERT_EQ(r.outcome, HttpOutcome::Ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"PlaysToGold": 5})");
}

// One row of the failure table: route goes to the server, timeoutMs to the request. Members a row
// leaves out of its route keep their defaults, so {404, "gone"} answers without delay.
struct FailureCase {
  const char* name;
  LoopbackHttpServer::Route route;
  long timeoutMs;
  HttpOutcome outcome;
};

class HttpFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HttpFailureTest, GivesAClearOutcomeAndNoBody) {
  const FailureCase& c = GetParam();
  LoopbackHttpServer server;
  server.Set("/doc", c.route);
  HttpGetRequest request;
  request.url = server.Url("/doc");
  request.timeoutMs = c.timeoutMs;
  // The same cap serves every row. Only the 1025-byte body exceeds it, by one byte, so the other
  // rows fail for their own reason.
  request.maxBytes = 1024;
  HttpGetResult r = HttpGet(request);
  EXPECT_EQ(r.outcome, c.outcome) << ToString(r.outcome) << ": " << r.error;
  EXPECT_TRUE(r.body.empty());
  EXPECT_FALSE(r.error.empty());
}

// In the Slow row the server waits 1500 ms while the client gives up after 300 ms. The name
// becomes the test's suffix, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Server, HttpFailureTest,
    ::testing::Values(FailureCase{"NotFound", {404, "gone"}, 2000, HttpOutcome::HttpStatus},
                      FailureCase{"ServerError", {500, "{}"}, 2000, HttpOutcome::HttpStatus},
                      FailureCase{"OverTheCap", {200, std::string(1025, 'x')}, 2000, HttpOutcome::TooLarge},
                      FailureCase{"Slow", {200, "{}", 1500}, 300, HttpOutcome::TimedOut}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(HttpClientTest, ABodyExactlyAtTheCapIsWhole) {
  LoopbackHttpServer server;
  server.Set("/doc", {200, std::string(1024, 'y')});
  HttpGetRequest request;
  request.url = server.Url("/doc");
  // Equal to the body's size. Together with the 1025-byte row above, this fixes the cap as
  // inclusive.
  request.maxBytes = 1024;
  HttpGetResult r = HttpGet(request);
  ASSERT_EQ(r.outcome, HttpOutcome::Ok) << r.error;
  EXPECT_EQ(r.body.size(), 1024u);
}

TEST(HttpClientTest, AddressesAreCheckedBeforeAnyTraffic) {
  struct Case {
    const char* url;
    HttpOutcome outcome;
  };
  // The last row starts with the loopback address but is a name under example.org, so the
  // exemption for plain http must look at the whole host and not at a prefix.
  const Case cases[] = {
      {"", HttpOutcome::BadUrl},
      {"not a url", HttpOutcome::BadUrl},
      {"ftp://127.0.0.1/x", HttpOutcome::BadUrl},
      {"file:///etc/passwd", HttpOutcome::BadUrl},
      {"http://config.example.org/zigzag.json", HttpOutcome::InsecureUrl},
      {"http://10.0.0.1/zigzag.json", HttpOutcome::InsecureUrl},
      {"http://127.0.0.1.example.org/x", HttpOutcome::InsecureUrl},
  };
  for (const Case& c : cases) {
    HttpGetRequest request;
    request.url = c.url;
    HttpGetResult r = HttpGet(request);
    EXPECT_EQ(r.outcome, c.outcome) << c.url << ": " << r.error;
  }
}

TEST(HttpClientTest, NobodyListeningIsUnreachable) {
  HttpGetRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(ClosedTcpPort()) + "/doc";
  HttpGetResult r = HttpGet(request);
  EXPECT_EQ(r.outcome, HttpOutcome::Unreachable) << r.error;
}

TEST(HttpClientTest, HttpsToAPlainServerFailsTheHandshake) {
  LoopbackHttpServer server;
  server.Set("/doc", {200, "{}"});
  HttpGetRequest request;
  // The server speaks only plain HTTP. It answers a TLS hello at once in plain text, so the
  // handshake breaks instead of running into the timeout.
  request.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/doc";
  request.timeoutMs = 2000;
  HttpGetResult r = HttpGet(request);
  EXPECT_EQ(r.outcome, HttpOutcome::TlsFailed) << r.error;
  EXPECT_TRUE(r.body.empty());
}

TEST(HttpClientTest, AStopRequestEndsATransferEarly) {
  LoopbackHttpServer server;
  server.Set("/slow", {200, "{}", 3000});
  std::stop_source stop;
  HttpGetResult r;
  std::thread worker([&] {
    HttpGetRequest request;
    request.url = server.Url("/slow");
    request.timeoutMs = 5000;
    r = HttpGet(request, stop.get_token());
  });
  // Gives the transfer time to start. The stop then comes well before the server's 3000 ms delay
  // and the 5000 ms timeout, so neither of them can end the transfer first.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  stop.request_stop();
  // The worker writes r, so it may be read only after the join.
  worker.join();
  EXPECT_EQ(r.outcome, HttpOutcome::Cancelled) << r.error;
}

}  // namespace
}  // namespace zz::net
