#pragma once
// A non-blocking TCP socket: connect is started and then polled with a zero
// time-out, sends never raise SIGPIPE, small writes are not delayed.
#include "net/socket.h"

namespace corvane {

class CPosixSocket : public ISocket {
 public:
  CPosixSocket() = default;
  ~CPosixSocket() override;
  bool Open(const CSocketAddress& address) override;
  ESocketResult Connect() override;
  ESocketResult Send(const char* data, size_t size, size_t& sent) override;
  ESocketResult Receive(char* buffer, size_t size, size_t& received) override;
  void Close() override;
  int SystemError() const override { return error; }
  bool FailedCreating() const override { return failedCreating; }
  // The descriptor, for a TLS layer on top (-1 when closed).
  int Descriptor() const { return fd; }
  // Whether data (or the close) waits to be read.
  bool Readable() const;

 private:
  int fd = -1;
  int error = 0;
  bool connected = false;
  bool failedCreating = false;
};

}  // namespace corvane
