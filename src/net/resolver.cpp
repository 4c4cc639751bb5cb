/*
 * A mapped name passes its table address to the inner resolver; any other name gets a job that
 * fails on its first Poll.
 */
#include "net/resolver.h"

namespace corvane {
namespace {

class CFailedJob : public IResolveJob {
 public:
  EState Poll(std::vector<CSocketAddress>&, int& error) override {
    error = CMappedResolver::kNotInTable;
    return EState::kFailed;
  }
};

}  // namespace

std::shared_ptr<IResolveJob> CMappedResolver::Start(const std::string& host, int port) {
  auto it = names.find(host);
  // A null inner resolver also fails.
  if (it == names.end() || !inner) return std::make_shared<CFailedJob>();
  return inner->Start(it->second, port);
}

}  // namespace corvane
