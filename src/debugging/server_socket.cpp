/*
 * Keeps a listening socket and one actor for each accepted connection, keyed by socket handle.
 * Update runs in a fixed order: listen if needed, destroy actors that asked to close, poll,
 * accept, let readable actors receive, then flush output. A Receive or FlushSend that returns true
 * destroys its actor. Any failure to listen, poll or accept runs CloseEverything, and the next
 * Update starts listening again.
 */
#include "debugging/server_socket.h"

#include <vector>

namespace corvane {

CServerSocket::CServerSocket(CActorFactory* factory, uint16_t port) : factory(factory), port(port) {}

CServerSocket::~CServerSocket() { CloseEverything(); }

void CServerSocket::CloseEverything() {
  if (listenSocket != debughost::kNoSocket) debughost::CloseSocket(listenSocket);
  listenSocket = debughost::kNoSocket;
  while (!actors.empty()) Destroy(actors.begin()->first);
}

void CServerSocket::Destroy(debughost::SocketHandle socket) {
  auto it = actors.find(socket);
  if (it == actors.end()) return;
  std::unique_ptr<CActor> actor = std::move(it->second);
  actors.erase(it);
  actor.reset();
}

bool CServerSocket::Update() {
  if (listenSocket == debughost::kNoSocket) {
    if (debughost::ListenOnLoopback(port, kBacklog, listenSocket, errorPosition, systemError)) {
      CloseEverything();
      return true;
    }
  }

  std::vector<debughost::CPollEntry> entries;
  // Entry 0 is always the listening socket, polled for reading only.
  entries.push_back({listenSocket, true, false});
  std::vector<debughost::SocketHandle> done;
  for (auto& [socket, actor] : actors) {
    // Actors that asked to close are destroyed before the poll and get no entry.
    if (actor->WantsClose()) {
      done.push_back(socket);
      continue;
    }
    entries.push_back({socket, actor->WantsInput(), actor->HasPendingOutput()});
  }
  for (debughost::SocketHandle socket : done) Destroy(socket);

  if (debughost::PollNow(entries, systemError)) {
    errorPosition = kStepPoll;
    CloseEverything();
    return true;
  }

  if (entries[0].readable) {
    debughost::SocketHandle accepted = debughost::kNoSocket;
    std::string peer;
    switch (debughost::Accept(listenSocket, accepted, peer, systemError)) {
      case debughost::EIo::kDone:
        // At 64 open connections, a new one is closed at once with no answer.
        if (actors.size() >= kMaxConnections)
          debughost::CloseSocket(accepted);
        else
          actors[accepted] = factory->CreateActor(accepted, peer);
        break;
      // No connection was waiting after all, which is not an error.
      case debughost::EIo::kWouldBlock: break;
      case debughost::EIo::kClosed:
      case debughost::EIo::kFailed:
        errorPosition = kStepAccept;
        CloseEverything();
        return true;
    }
  }

  // Actors accepted just now were not polled; the entries name only the
  // ones that were.
  done.clear();
  for (size_t i = 1; i < entries.size(); ++i) {
    if (!entries[i].readable) continue;
    auto it = actors.find(entries[i].socket);
    // Destroying after the loop keeps the map unchanged while the entries are walked.
    if (it != actors.end() && it->second->Receive()) done.push_back(entries[i].socket);
  }
  for (debughost::SocketHandle socket : done) Destroy(socket);
  done.clear();
  for (size_t i = 1; i < entries.size(); ++i) {
    auto it = actors.find(entries[i].socket);
    // Also an actor that was not writable a moment ago may have an answer
    // now: writing until the socket would block costs nothing.
    if (it == actors.end() || !it->second->HasPendingOutput()) continue;
    if (it->second->FlushSend()) done.push_back(entries[i].socket);
  }
  for (debughost::SocketHandle socket : done) Destroy(socket);
  return false;
}

}  // namespace corvane
