#pragma once
// What the HTTP client needs from the platform: sockets, name lookup and a
// wall clock for its time-outs. The program installs the system's; tests
// install their own resolver (names to 127.0.0.1), clock and trusted CA.
#include <memory>

#include "base/clock.h"
#include "net/resolver.h"
#include "net/socket.h"

namespace corvane {

struct CNetServices {
  std::shared_ptr<ISocketFactory> sockets;
  std::shared_ptr<IResolver> resolver;
  // Network time-outs run on real time: the peer does not follow a
  // headless run's stepped clock.
  std::shared_ptr<IClock> clock;
  bool Usable() const { return sockets && resolver && clock; }
};

// The services requests made by the tags use; empty until installed.
CNetServices& DefaultNetServices();

}  // namespace corvane
