#pragma once
// The debug server's conversation: the value of one variable (/var/NAME),
// the script position and call stack (/trace), every variable (any other
// path), Lua source run inside the game (POST /lua/FUNCTION), and the
// debugger page under /debugger. Every answer is computed at once, inside
// the frame update, on the engine's own thread.
#include <memory>
#include <string>

#include "debugging/actor_factory.h"
#include "debugging/http_actor.h"

namespace corvane {

class CCorvane;

class CDebugActor : public CHttpActor {
 public:
  CDebugActor(debughost::SocketHandle socket, std::string peerAddress, CCorvane& engine, uint16_t port);

 protected:
  void HandleGet(const std::string& path) override;
  void HandlePost(const std::string& path, const char* body, size_t length) override;

 private:
  // The debugger's own paths; false when path is not one of them.
  bool HandleDebuggerGet(const std::string& path);
  void Answer(const std::string& body) { Respond("200", body, false); }

  CCorvane& engine;
};

class CDebugActorFactory : public CActorFactory {
 public:
  CDebugActorFactory(CCorvane& engine, uint16_t port) : engine(engine), port(port) {}
  std::unique_ptr<CActor> CreateActor(debughost::SocketHandle socket, const std::string& peerAddress) override {
    return std::make_unique<CDebugActor>(socket, peerAddress, engine, port);
  }

 private:
  CCorvane& engine;
  uint16_t port;
};

// The path split at every "/" after its first byte: "/var/a" gives "var"
// and "a", "" gives one empty segment.
std::vector<std::string> DebugPathSegments(const std::string& path);
// The listing of every variable: {, then per variable a line feed, a tab
// and "NAME": "VALUE" (backslashes doubled, line feeds as \n) with commas
// between, then a line feed, } and a line feed.
std::string FormatVariableListing(const std::map<std::string, std::string>& variables);

}  // namespace corvane
