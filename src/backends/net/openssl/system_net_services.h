#pragma once
// The system's network services: POSIX sockets, TLS through OpenSSL,
// getaddrinfo on worker threads and the monotonic clock.
#include <memory>
#include <string>

#include "net/net_services.h"

namespace corvane {

class CTlsContext;

// Plain sockets, or TLS ones sharing one context. The context (and the
// trust store it reads) is made for the first TLS socket, so games that
// never use HTTPS do not pay for it at start-up.
class CSystemSocketFactory : public ISocketFactory {
 public:
  explicit CSystemSocketFactory(std::string extraCaFile);
  std::unique_ptr<ISocket> Create(bool tls, const std::string& host) override;

 private:
  std::string extraCaFile;
  std::shared_ptr<CTlsContext> tls;
};

// Services for real use. extraCaFile adds trusted roots to the system's;
// only tests hand one in (their own test CA).
CNetServices MakeSystemNetServices(const std::string& extraCaFile = std::string());

}  // namespace corvane
