// UdpSocket: one IPv4 UDP socket, connected to one peer, with a receive time-out. Closed when
// the object goes. Blocking calls: use it on a worker thread.
//
//   UdpSocket s;
//   std::string error;
//   if (s.Open(error) && s.Connect(peer, error) && s.SetReceiveTimeout(200, error) &&
//       s.Send(request, sizeof request, error)) {
//     UdpReceive r = s.Receive(buffer, sizeof buffer);   // r.status, r.size, r.from
//   }
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <string>

namespace zz::net {

enum class UdpStatus {
  Received,  // a datagram arrived (size may be 0)
  TimedOut,  // nothing within the receive time-out
  Refused,   // the peer's machine said no one listens on that port
  Error,     // any other socket error (see message)
};

struct UdpReceive {
  UdpStatus status = UdpStatus::Error;
  size_t size = 0;     // bytes received, at most the buffer's size
  bool truncated = false;  // the datagram was larger than the buffer (the rest is dropped)
  sockaddr_in from{};  // sender of the datagram
  std::string message; // the error, for Error
};

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  bool Open(std::string& error);
  // Datagrams from any other address are dropped by the system from then on.
  bool Connect(const sockaddr_in& peer, std::string& error);
  bool SetReceiveTimeout(int milliseconds, std::string& error);
  bool Send(const void* data, size_t size, std::string& error);
  UdpReceive Receive(void* buffer, size_t capacity);
  // Whether another datagram is already waiting (does not wait, reads nothing).
  bool HasPendingDatagram();
  void Close();
  bool isOpen() const { return fd_ >= 0; }
  // The errno of the last call that failed.
  int lastErrno() const { return lastErrno_; }

 private:
  std::string Fail(const char* what);
  int fd_ = -1;
  int lastErrno_ = 0;
};

}  // namespace zz::net
