#pragma once
// TLS over a non-blocking TCP socket through OpenSSL: the handshake, reads
// and writes are stepped by the same pump as plain sockets. The server's
// certificate must chain to a trusted root (the system's store, plus an
// extra CA file that only tests hand in) and name the host; SNI is sent.
// Nothing turns the check off.
#include <memory>
#include <string>

#include "backends/net/posix/posix_socket.h"
#include "net/socket.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace corvane {

// The shared client context: trust store and protocol settings.
class CTlsContext {
 public:
  // extraCaFile: a PEM file of further trusted roots ("" for none).
  explicit CTlsContext(const std::string& extraCaFile);
  ~CTlsContext();
  CTlsContext(const CTlsContext&) = delete;
  CTlsContext& operator=(const CTlsContext&) = delete;
  SSL_CTX* Get() const { return context; }

 private:
  SSL_CTX* context = nullptr;
};

class CTlsSocket : public ISocket {
 public:
  CTlsSocket(std::shared_ptr<CTlsContext> context, std::string host);
  ~CTlsSocket() override;
  bool Open(const CSocketAddress& address) override;
  ESocketResult Connect() override;
  ESocketResult Send(const char* data, size_t size, size_t& sent) override;
  ESocketResult Receive(char* buffer, size_t size, size_t& received) override;
  void Close() override;
  int SystemError() const override { return error; }
  std::string FailureText() const override { return failure; }
  bool FailedInTls() const override { return failedInTls; }
  bool FailedCreating() const override { return tcp.FailedCreating(); }

 private:
  // Turns an OpenSSL result into the socket's answer.
  ESocketResult Outcome(int result, const char* step);

  std::shared_ptr<CTlsContext> context;
  std::string host;
  CPosixSocket tcp;
  SSL* ssl = nullptr;
  bool tcpConnected = false;
  bool handshaken = false;
  int error = 0;
  std::string failure;
  bool failedInTls = false;
};

}  // namespace corvane
