/*
 * Wraps the system's socket calls around one descriptor, where -1 means closed. Open must come
 * first, and Connect before Send, which names no destination. Failures are turned into text or a
 * status, with the errno kept in lastErrno_.
 */
#include "engine/net/udp_socket.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zz::net {
std::string UdpSocket::Fail(const char* what) {
  // Saved first, because the string work below may change errno.
  lastErrno_ = errno;
  return std::string(what) + ": " + std::strerror(lastErrno_);
}

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Open(std::string& error) {
  // Reopening releases the old descriptor instead of leaking it.
  Close();
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error = Fail("socket");
    return false;
  }
  return true;
}

bool UdpSocket::Connect(const sockaddr_in& peer, std::string& error) {
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
    error = Fail("connect");
    return false;
  }
  return true;
}

bool UdpSocket::SetReceiveTimeout(int milliseconds, std::string& error) {
  timeval tv{};
  tv.tv_sec = milliseconds / 1000;
  // 1500 ms becomes 1 s and 500000 us; a total of zero would mean waiting without limit.
  tv.tv_usec = (milliseconds % 1000) * 1000;
  if (setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    error = Fail("setsockopt");
    return false;
  }
  return true;
}

bool UdpSocket::Send(const void* data, size_t size, std::string& error) {
  const ssize_t sent = send(fd_, data, size, MSG_NOSIGNAL);
  if (sent < 0 || static_cast<size_t>(sent) != size) {
    error = sent < 0 ? Fail("send") : std::string("send: datagram cut short");
    return false;
  }
  return true;
}

UdpReceive UdpSocket::Receive(void* buffer, size_t capacity) {
  UdpReceive r;
  socklen_t fromLength = sizeof r.from;
  for (;;) {
    // MSG_TRUNC returns the datagram's real length: 1500 bytes into a buffer of 1024 gives got =
    // 1500, so truncated is set and size is 1024.
    const ssize_t got = recvfrom(fd_, buffer, capacity, MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&r.from), &fromLength);
    if (got >= 0) {
      r.status = UdpStatus::Received;
      r.truncated = static_cast<size_t>(got) > capacity;
      r.size = r.truncated ? capacity : static_cast<size_t>(got);
      return r;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      lastErrno_ = errno;
      r.status = UdpStatus::TimedOut;
    } else if (errno == ECONNREFUSED) {
      lastErrno_ = errno;
      r.status = UdpStatus::Refused;
    } else {
      r.status = UdpStatus::Error;
      r.message = Fail("recv");
    }
    return r;
  }
}

bool UdpSocket::HasPendingDatagram() {
  uint8_t byte = 0;
  for (;;) {
    const ssize_t got = recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // Zero counts too, since an empty datagram is still a datagram.
    if (got >= 0) return true;
    if (errno != EINTR) return false;
  }
}

void UdpSocket::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    // Makes a second Close, such as the destructor's, do nothing rather than close a number the
    // system has reused.
    fd_ = -1;
  }
}

}  // namespace zz::net
