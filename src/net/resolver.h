#pragma once
// Name lookup that never blocks the frame: Start hands the name to the
// resolver and the client polls the job on later frames.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/socket.h"

namespace corvane {

class IResolveJob {
 public:
  enum class EState { kPending, kDone, kFailed };
  virtual ~IResolveJob() = default;
  // kDone fills addresses (in the order to try); kFailed sets error to the
  // system's lookup error code.
  virtual EState Poll(std::vector<CSocketAddress>& addresses, int& error) = 0;
};

class IResolver {
 public:
  virtual ~IResolver() = default;
  virtual std::shared_ptr<IResolveJob> Start(const std::string& host, int port) = 0;
};

// Looks names up in a fixed table and hands the address it names to
// another resolver; a name not in the table fails without asking anyone.
// Tests give every host name 127.0.0.1 this way.
class CMappedResolver : public IResolver {
 public:
  CMappedResolver(std::map<std::string, std::string> names, std::shared_ptr<IResolver> inner)
      : names(std::move(names)), inner(std::move(inner)) {}
  std::shared_ptr<IResolveJob> Start(const std::string& host, int port) override;
  // The error a missing name fails with.
  static constexpr int kNotInTable = -2;

 private:
  std::map<std::string, std::string> names;
  std::shared_ptr<IResolver> inner;
};

}  // namespace corvane
