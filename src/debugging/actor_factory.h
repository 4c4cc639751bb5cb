#pragma once
// Makes the actor of each accepted connection, so that the server itself
// knows nothing of what is spoken on it. The base makes echoing actors.
#include <memory>
#include <string>

#include "debugging/actor.h"

namespace corvane {

class CActorFactory {
 public:
  virtual ~CActorFactory() = default;
  virtual std::unique_ptr<CActor> CreateActor(debughost::SocketHandle socket, const std::string& peerAddress) {
    return std::make_unique<CActor>(socket, peerAddress);
  }
};

}  // namespace corvane
