// A tiny HTTP/1.1 server on 127.0.0.1 for tests: each path answers with a set status and body,
// optionally after a delay. One connection at a time, "Connection: close". Header-only, shared
// by the net, persistence and command-line tests. Stops when the object goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zz::testing {

// Serves canned HTTP answers from one background thread. The constructor binds a port the system
// picks and starts Serve, which accepts a client, lets Handle read the request and write the
// answer, and closes the connection before taking the next. Tests fill the route table with Set,
// under a mutex because the serving thread reads it, and build addresses with Url. The destructor
// raises the stop flag, joins the thread and only then closes the listening socket.
class LoopbackHttpServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    int delayMs = 0;  // before the answer starts
  };

  LoopbackHttpServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The zeroed port asks the system for a free one; getsockname reads back which it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because Serve uses the listening socket. The member thread_ is also declared
    // last, so the flag, mutex and map exist before the thread runs.
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    // An idle server sees the flag within one 20 ms poll. Closing the socket before the join would
    // leave the thread polling a dead descriptor.
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // May be called while the server runs. A second call for the same path replaces the first
  // answer.
  void Set(const std::string& path, Route route) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(route);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  uint16_t port() const { return port_; }
  int requests() const { return requests_.load(); }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The short timeout is what lets the loop look at stop_ when no client comes.
      if (poll(&p, 1, 20) <= 0) continue;
      const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Handle(client);
      close(client);
    }
  }

  void Handle(int client) {
    std::string request;
    char buffer[4096];
    // Limits how long a client that never finishes its headers can hold the only serving thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
      // A TLS client sends no blank line and waits for a reply, so reading on would last until the
      // deadline.
      if (request[0] == 0x16) break;  // a TLS hello: answer in plain text at once
    }
    ++requests_;
    // For "GET /doc HTTP/1.1" start is 4 and the next space is at 8, which gives "/doc". Without a
    // space, npos + 1 wraps to 0 and the whole text becomes the path, which ends in the 404 unless
    // such a route is set.
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Route route{404, "no such page", 0};
    {
      // Held just for the copy, so a Set from the test never waits for the delay or the sending.
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    // Sleeps in 10 ms steps so that a long delay doesn't hold up the destructor.
    for (int waited = 0; waited < route.delayMs && !stop_; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Type: application/json\r\n"
                             "Content-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
    const std::string whole = head + route.body;
    size_t sent = 0;
    while (sent < whole.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
      // already gone, as after a timeout or a cancel, into an error return instead of a SIGPIPE
      // that would end the test program.
      const ssize_t n = send(client, whole.data() + sent, whole.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::thread thread_;
};

// A TCP port on 127.0.0.1 where nothing listens (bound, then closed).
inline uint16_t ClosedTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The port must be read before this, while the socket still has its address.
  close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace zz::testing
