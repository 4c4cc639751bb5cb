// The debug server's sockets: IPv4 TCP on 127.0.0.1, non-blocking, polled
// with a zero time-out.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "debugging/debug_host_calls.h"

namespace corvane::debughost {
namespace {

// Both names are checked because POSIX allows them to be different values.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

void SetNoDelay(int socket) {
  int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

// Returns true on failure, with failedStep naming the stage and systemError the errno; out holds
// the listener only on success, and the socket is non-blocking and close-on-exec from its
// creation.
bool ListenOnLoopback(uint16_t port, int backlog, SocketHandle& out, int& failedStep, int& systemError) {
  out = kNoSocket;
  int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    failedStep = 175;
    systemError = errno;
    return true;
  }
  // A zeroed linger has l_onoff 0, so close never waits for unsent data; SO_REUSEADDR lets a
  // restart bind the port while old connections linger in TIME_WAIT.
  linger off{};
  int on = 1;
  if (setsockopt(s, SOL_SOCKET, SO_LINGER, &off, sizeof off) != 0 ||
      setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
    failedStep = 175;
    // errno is saved before close, which could overwrite it.
    systemError = errno;
    close(s);
    return true;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    failedStep = 203;
    systemError = errno;
    close(s);
    return true;
  }
  if (listen(s, backlog) != 0) {
    failedStep = 209;
    systemError = errno;
    close(s);
    return true;
  }
  out = s;
  return false;
}

// Returns true only when poll fails, leaving entries as they were; otherwise every entry's
// readable and writable are rewritten, and the zero time-out means the call never waits.
bool PollNow(std::vector<CPollEntry>& entries, int& systemError) {
  std::vector<pollfd> fds(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    fds[i].fd = entries[i].socket;
    fds[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
  }
  int n;
  // A call interrupted by a signal is simply repeated.
  do n = poll(fds.data(), fds.size(), 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    systemError = errno;
    return true;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const short r = fds[i].revents;
    // A hang-up or an error shows as readable: the read that follows
    // reports it and the connection is closed there.
    entries[i].readable = entries[i].wantRead && (r & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    // An error also counts as writable, so the next write reports it.
    entries[i].writable = entries[i].wantWrite && (r & (POLLOUT | POLLERR)) != 0;
  }
  return false;
}

EIo Accept(SocketHandle listener, SocketHandle& out, std::string& peer, int& systemError) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  int s;
  // The accepted socket is made non-blocking and close-on-exec in the same call.
  do s = accept4(listener, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  while (s < 0 && errno == EINTR);
  if (s < 0) {
    systemError = errno;
    // A connection the peer gave up on before it was taken is no failure
    // of the listener.
    return WouldBlock(errno) || errno == ECONNABORTED ? EIo::kWouldBlock : EIo::kFailed;
  }
  SetNoDelay(s);
  char text[INET_ADDRSTRLEN] = {};
  // peer is empty when the address cannot be turned into text.
  peer = inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) ? text : "";
  out = s;
  return EIo::kDone;
}

EIo Read(SocketHandle socket, char* buffer, size_t capacity, size_t& got, int& systemError) {
  got = 0;
  ssize_t n;
  do n = recv(socket, buffer, capacity, 0);
  while (n < 0 && errno == EINTR);
  // Zero bytes means the peer ended the connection in order.
  if (n == 0) return EIo::kClosed;
  if (n < 0) {
    systemError = errno;
    return WouldBlock(errno) ? EIo::kWouldBlock : EIo::kFailed;
  }
  // got can be less than capacity; one call returns whatever has arrived.
  got = static_cast<size_t>(n);
  return EIo::kDone;
}

EIo Write(SocketHandle socket, const char* bytes, size_t length, size_t& written, int& systemError) {
  written = 0;
  ssize_t n;
  // MSG_NOSIGNAL turns a write to a vanished peer into EPIPE, reported as kFailed, instead of a
  // SIGPIPE; written can be less than length, and the caller sends the rest later.
  do n = send(socket, bytes, length, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    systemError = errno;
    return WouldBlock(errno) ? EIo::kWouldBlock : EIo::kFailed;
  }
  written = static_cast<size_t>(n);
  return EIo::kDone;
}

void CloseSocket(SocketHandle socket) {
  // Negative handles are ignored, so closing one twice through a negative handle does nothing.
  if (socket < 0) return;
  shutdown(socket, SHUT_RDWR);
  close(socket);
}

}  // namespace corvane::debughost
