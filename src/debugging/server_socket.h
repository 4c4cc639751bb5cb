#pragma once
// A TCP server on the loopback address that never blocks: each Update makes
// one poll with a zero time-out, accepts at most one connection and lets
// every ready actor read once and write what it can. The listening socket
// is made by the first update and made again by the update after any
// failure, so a port in use is retried every frame, silently.
#include <cstdint>
#include <map>
#include <memory>

#include "debugging/actor_factory.h"

namespace corvane {

class CServerSocket {
 public:
  static constexpr int kBacklog = 128;
  // Connections open at once; a further one is closed as soon as it is
  // accepted.
  static constexpr size_t kMaxConnections = 64;
  // Steps a failure is recorded under (socket, bind and listen come from
  // the system calls).
  static constexpr int kStepPoll = 254;
  static constexpr int kStepAccept = 271;

  // factory is not owned and must outlive the server.
  CServerSocket(CActorFactory* factory, uint16_t port);
  virtual ~CServerSocket();
  CServerSocket(const CServerSocket&) = delete;
  CServerSocket& operator=(const CServerSocket&) = delete;

  // True when the listening socket could not be made or polled this frame.
  bool Update();

  uint16_t Port() const { return port; }
  bool IsListening() const { return listenSocket != debughost::kNoSocket; }
  int ErrorPosition() const { return errorPosition; }
  int SystemError() const { return systemError; }
  size_t ConnectionCount() const { return actors.size(); }

 private:
  void CloseEverything();
  // Takes the actor out of the map first, then closes it: its socket
  // number may be handed out again at once.
  void Destroy(debughost::SocketHandle socket);

  CActorFactory* factory;
  uint16_t port;
  debughost::SocketHandle listenSocket = debughost::kNoSocket;
  int errorPosition = 0;
  int systemError = 0;
  std::map<debughost::SocketHandle, std::unique_ptr<CActor>> actors;
};

}  // namespace corvane
