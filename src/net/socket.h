#pragma once
// The transport under the HTTP client: one non-blocking stream socket, plain
// TCP or TLS over it, behind one interface so the client never knows which.
// Every call returns at once; the client calls again on a later frame.
// Implementations live in src/backends/net/.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace corvane {

// One address a name resolved to, as the system's socket calls take it.
struct CSocketAddress {
  int family = 0;
  // The system's address structure, byte for byte.
  std::string raw;
  // Printable form, for log lines.
  std::string text;
};

enum class ESocketResult {
  kDone,     // the step finished (for Send/Receive: bytes moved)
  kPending,  // try again later
  kClosed,   // the peer closed the connection (Receive only)
  kFailed,   // see SystemError and FailureText
};

class ISocket {
 public:
  virtual ~ISocket() = default;
  // Creates the socket and starts connecting to address. True when that
  // fails at once (FailedStep tells whether creating or connecting did).
  virtual bool Open(const CSocketAddress& address) = 0;
  // Advances the connection: the TCP connection, then for TLS the handshake
  // with the certificate check. kDone once data can flow.
  virtual ESocketResult Connect() = 0;
  virtual ESocketResult Send(const char* data, size_t size, size_t& sent) = 0;
  virtual ESocketResult Receive(char* buffer, size_t size, size_t& received) = 0;
  // Closes at once; the object may be opened again.
  virtual void Close() = 0;
  // The system or library code of the last failure (0 when none applies).
  virtual int SystemError() const = 0;
  // Why the last failure happened, in English, for the log ("" when the
  // system code says it all).
  virtual std::string FailureText() const { return std::string(); }
  // The last failure was the TLS handshake or its certificate check.
  virtual bool FailedInTls() const { return false; }
  // Open failed creating the socket (not connecting).
  virtual bool FailedCreating() const { return false; }
};

class ISocketFactory {
 public:
  virtual ~ISocketFactory() = default;
  // A plain socket, or a TLS one that checks the certificate of host.
  // Null when this build cannot make that kind.
  virtual std::unique_ptr<ISocket> Create(bool tls, const std::string& host) = 0;
};

}  // namespace corvane
