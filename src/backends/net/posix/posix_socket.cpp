/*
 * Wraps a non-blocking TCP descriptor. Open starts the connect; Connect polls it with a zero
 * time-out and reads SO_ERROR; Send and Receive map EAGAIN and EINTR to pending. error keeps the
 * last errno across Close. Open returns true on failure, and failedCreating tells a failed
 * socket() apart from a refused connect.
 */
#include "backends/net/posix/posix_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace corvane {

CPosixSocket::~CPosixSocket() { Close(); }

bool CPosixSocket::Open(const CSocketAddress& address) {
  Close();
  error = 0;
  failedCreating = false;
  // Non-blocking makes connect return EINPROGRESS instead of waiting; CLOEXEC keeps the descriptor
  // out of spawned children.
  fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) {
    error = errno;
    failedCreating = true;
    return true;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(address.raw.data()), static_cast<socklen_t>(address.raw.size())) ==
      0) {
    connected = true;
    return false;
  }
  // The descriptor stays open while the connect runs; Connect reports how it ended.
  if (errno == EINPROGRESS) return false;
  error = errno;
  Close();
  return true;
}

ESocketResult CPosixSocket::Connect() {
  if (fd < 0) return ESocketResult::kFailed;
  if (connected) return ESocketResult::kDone;
  // Writability means the connect has ended, whether or not it succeeded; SO_ERROR tells which.
  pollfd p{fd, POLLOUT, 0};
  const int ready = ::poll(&p, 1, 0);
  if (ready < 0) {
    error = errno;
    return ESocketResult::kFailed;
  }
  if (ready == 0) return ESocketResult::kPending;
  int soError = 0;
  socklen_t length = sizeof soError;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) soError = errno;
  if (soError != 0) {
    error = soError;
    return ESocketResult::kFailed;
  }
  connected = true;
  return ESocketResult::kDone;
}

ESocketResult CPosixSocket::Send(const char* data, size_t size, size_t& sent) {
  sent = 0;
  if (fd < 0) return ESocketResult::kFailed;
  const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
  if (n >= 0) {
    sent = static_cast<size_t>(n);
    return ESocketResult::kDone;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ESocketResult::kPending;
  error = errno;
  return ESocketResult::kFailed;
}

ESocketResult CPosixSocket::Receive(char* buffer, size_t size, size_t& received) {
  received = 0;
  if (fd < 0) return ESocketResult::kFailed;
  const ssize_t n = ::recv(fd, buffer, size, 0);
  if (n > 0) {
    received = static_cast<size_t>(n);
    return ESocketResult::kDone;
  }
  // recv returns 0 for an orderly shutdown, and also for a zero size; both are reported as
  // kClosed.
  if (n == 0) return ESocketResult::kClosed;
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ESocketResult::kPending;
  error = errno;
  return ESocketResult::kFailed;
}

bool CPosixSocket::Readable() const {
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

void CPosixSocket::Close() {
  if (fd >= 0) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
  // Resetting fd makes a second Close harmless; error and failedCreating are left for the caller
  // to read.
  fd = -1;
  connected = false;
}

}  // namespace corvane
