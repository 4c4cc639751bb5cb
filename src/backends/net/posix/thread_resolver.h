#pragma once
// getaddrinfo on a worker thread per lookup, so a slow name server never
// holds up a frame. Numeric addresses are answered at once. A job dropped
// before its thread ends lets the thread finish on its own.
#include "net/resolver.h"

namespace corvane {

class CThreadResolver : public IResolver {
 public:
  std::shared_ptr<IResolveJob> Start(const std::string& host, int port) override;
};

}  // namespace corvane
