/*
 * Resolves host and port to TCP addresses without blocking the caller. Start tries a numeric parse
 * at once; otherwise a detached thread runs getaddrinfo and writes into a CLookupResult it shares
 * with the returned job. Poll reads that result under its lock. The shared pointer keeps the
 * result alive for whichever of thread and job ends last.
 */
#include "backends/net/posix/thread_resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <arpa/inet.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace corvane {
namespace {

// finished is set last, under lock, so Poll never sees a half-written result.
struct CLookupResult {
  std::mutex lock;
  bool finished = false;
  int error = 0;
  std::vector<CSocketAddress> addresses;
};

// Runs getaddrinfo; flags add AI_NUMERICHOST for the quick first try.
int Lookup(const std::string& host, int port, int flags, std::vector<CSocketAddress>& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int result = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (result != 0) return result;
  for (addrinfo* a = list; a; a = a->ai_next) {
    CSocketAddress address;
    address.family = a->ai_family;
    address.raw.assign(reinterpret_cast<const char*>(a->ai_addr), a->ai_addrlen);
    char text[INET6_ADDRSTRLEN] = {};
    const void* where = a->ai_family == AF_INET6
                            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr)
                            : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr);
    if (::inet_ntop(a->ai_family, where, text, sizeof text)) address.text = text;
    out.push_back(std::move(address));
  }
  ::freeaddrinfo(list);
  return 0;
}

class CThreadJob : public IResolveJob {
 public:
  explicit CThreadJob(std::shared_ptr<CLookupResult> result) : result(std::move(result)) {}
  // Copies the addresses rather than moving them, so Poll can be called again after kDone.
  EState Poll(std::vector<CSocketAddress>& addresses, int& error) override {
    std::lock_guard<std::mutex> guard(result->lock);
    if (!result->finished) return EState::kPending;
    if (result->error != 0) {
      error = result->error;
      return EState::kFailed;
    }
    addresses = result->addresses;
    return EState::kDone;
  }

 private:
  std::shared_ptr<CLookupResult> result;
};

}  // namespace

std::shared_ptr<IResolveJob> CThreadResolver::Start(const std::string& host, int port) {
  auto result = std::make_shared<CLookupResult>();
  std::vector<CSocketAddress> numeric;
  if (Lookup(host, port, AI_NUMERICHOST, numeric) == 0) {
    result->finished = true;
    result->addresses = std::move(numeric);
    return std::make_shared<CThreadJob>(result);
  }
  // host is captured by value, and result by shared pointer, because the thread can outlive both
  // the caller and the job.
  std::thread([result, host, port] {
    std::vector<CSocketAddress> found;
    const int error = Lookup(host, port, 0, found);
    std::lock_guard<std::mutex> guard(result->lock);
    result->error = error;
    result->addresses = std::move(found);
    result->finished = true;
  }).detach();
  return std::make_shared<CThreadJob>(result);
}

}  // namespace corvane
