// https checks who it talks to: a server whose certificate no authority signed is refused.
#include "engine/net/http_client.h"
#include "engine/net/loopback_http_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Makes a self-signed certificate with the openssl tool, serves it on loopback and checks that
// HttpGet refuses the connection because of the certificate. Spawn starts both openssl processes
// and sends their output to a log file. The test waits for the first to exit, since the second
// needs its key and certificate, and then polls with Accepts until the server takes connections.
extern char** environ;

namespace zz::net {
namespace {
namespace fs = std::filesystem;

pid_t Spawn(std::vector<std::string> args, const std::string& log) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which is held by value and so outlives the spawn
  // call. The null pointer ends the list, as posix_spawn requires.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added, so stderr joins stdout after that has been pointed at the
  // log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  // posix_spawn returns an error number and doesn't set errno. A pid of 0 tells the caller that
  // nothing was started.
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Accepts(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

TEST(HttpTlsTest, ASelfSignedServerIsRefused) {
  const char* openssl = "/usr/bin/openssl";
  if (access(openssl, X_OK) != 0) GTEST_SKIP() << "openssl is not installed";
  // The process id keeps test runs that overlap apart.
  const fs::path dir = fs::temp_directory_path() / ("zz-tls-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  const std::string log = (dir / "openssl.log").string();

  pid_t made = Spawn({openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                      "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                     log);
  int status = 0;
  ASSERT_NE(made, 0);
  waitpid(made, &status, 0);
  ASSERT_TRUE(fs::exists(cert)) << "openssl req failed; see " << log;

  const uint16_t port = testing::ClosedTcpPort();
  pid_t server = Spawn({openssl, "s_server", "-quiet", "-www", "-accept", "127.0.0.1:" + std::to_string(port),
                        "-cert", cert, "-key", key},
                       log);
  ASSERT_NE(server, 0);
  // Tries up to 200 times, 10 ms apart, so it waits about two seconds at most for the server to
  // listen.
  for (int i = 0; i < 200 && !Accepts(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  HttpGetRequest request;
  request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
  request.timeoutMs = 3000;
  HttpGetResult r = HttpGet(request);
  EXPECT_EQ(r.outcome, HttpOutcome::TlsFailed) << ToString(r.outcome) << ": " << r.error;
  // TlsFailed also covers a server that speaks no TLS at all; the text shows that the certificate
  // was the cause.
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
  EXPECT_TRUE(r.body.empty());

  // s_server runs until it is told to end. The waitpid reaps it before its files are deleted.
  kill(server, SIGTERM);
  waitpid(server, &status, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zz::net
