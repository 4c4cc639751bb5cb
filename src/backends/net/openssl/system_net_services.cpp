#include "backends/net/openssl/system_net_services.h"

#include <signal.h>

#include "backends/net/openssl/tls_socket.h"
#include "backends/net/posix/posix_socket.h"
#include "backends/net/posix/thread_resolver.h"

namespace corvane {

CSystemSocketFactory::CSystemSocketFactory(std::string extraCaFile) : extraCaFile(std::move(extraCaFile)) {
  // OpenSSL writes to the socket with write(), which raises SIGPIPE when
  // the peer has gone; the failure is handled as a return value instead.
  ::signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<ISocket> CSystemSocketFactory::Create(bool useTls, const std::string& host) {
  if (useTls) {
    if (!tls) tls = std::make_shared<CTlsContext>(extraCaFile);
    return std::make_unique<CTlsSocket>(tls, host);
  }
  return std::make_unique<CPosixSocket>();
}

CNetServices MakeSystemNetServices(const std::string& extraCaFile) {
  CNetServices services;
  services.sockets = std::make_shared<CSystemSocketFactory>(extraCaFile);
  services.resolver = std::make_shared<CThreadResolver>();
  services.clock = std::make_shared<CMonotonicClock>();
  return services;
}

}  // namespace corvane
