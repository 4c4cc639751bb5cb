/*
 * Answers the debug server's HTTP requests from the engine held by reference. A GET path is first
 * offered to the debugger paths; any other GET is split into segments whose first picks a
 * variable's value, a position trace or the listing of every variable. A POST runs its body as Lua
 * and then calls the function named by the second segment. The constructor calls
 * AdmitOnlyLocalPages with the server's port before any request is handled.
 */
#include "engine/debug_actor.h"

#include <map>
#include <vector>

#include "base/line_escape.h"
#include "engine/corvane.h"
#include "engine/debugger_view.h"
#include "lua/lua_binding.h"

namespace corvane {
namespace {

// "file(line): " and a line feed for one position.
std::string PositionLine(CCorvane& engine, const CCaret& position) {
  return position.file + "(" + std::to_string(PositionLineNumber(engine, position)) + "): \n";
}

}  // namespace

std::vector<std::string> DebugPathSegments(const std::string& path) {
  // The result starts with one segment, so segments[0] always exists for the handlers. The loop
  // skips the first byte, taken to be the leading '/'. "/var/" gives "var" and an empty segment,
  // and "/" gives one empty segment.
  std::vector<std::string> segments(1);
  for (size_t i = path.empty() ? 0 : 1; i < path.size(); ++i) {
    if (path[i] == '/')
      segments.emplace_back();
    else
      segments.back().push_back(path[i]);
  }
  return segments;
}

// Names come out in the map's sorted order. An empty map gives "{", a line feed, "}" and a line
// feed.
std::string FormatVariableListing(const std::map<std::string, std::string>& variables) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, value] : variables) {
    if (!first) out += ",";
    first = false;
    out += "\n\t\"" + name + "\": \"" + EscapeLineBreaks(value) + "\"";
  }
  out += "\n}\n";
  return out;
}

CDebugActor::CDebugActor(debughost::SocketHandle socket, std::string peerAddress, CCorvane& engine, uint16_t port)
    : CHttpActor(socket, std::move(peerAddress)), engine(engine) {
  AdmitOnlyLocalPages(port);
}

bool CDebugActor::HandleDebuggerGet(const std::string& path) {
  // Only "/debugger" itself, or "/debugger" followed by '/' or '?', is taken. "/debuggerx" returns
  // false, and HandleGet then answers it with the variable listing.
  if (path != "/debugger" && path.compare(0, 10, "/debugger/") != 0 && path.compare(0, 10, "/debugger?") != 0)
    return false;
  // The page asks with a query to get past caches; it means nothing here.
  const std::string bare = path.substr(0, path.find('?'));
  if (bare == "/debugger" || bare == "/debugger/") {
    SetContentType("text/html; charset=utf-8");
    Respond("200 OK", DebuggerPageHtml(), false, {{"Cache-Control", "no-store"}});
  } else if (bare == "/debugger/state.json") {
    SetContentType("application/json");
    Respond("200 OK", DebuggerStateJson(engine), false, {{"Cache-Control", "no-store"}});
  } else if (bare == "/debugger/frame.png") {
    std::string png = DebuggerFramePng(engine);
    // An empty result means there was no frame to encode, which is answered with 404 and no body.
    if (png.empty()) {
      Respond("404 Not Found", "", false);
    } else {
      SetContentType("image/png");
      Respond("200 OK", png, false, {{"Cache-Control", "no-store"}});
    }
  } else {
    Respond("404 Not Found", "", false);
  }
  return true;
}

void CDebugActor::HandleGet(const std::string& path) {
  if (HandleDebuggerGet(path)) return;
  const std::vector<std::string> segments = DebugPathSegments(path);
  if (segments[0] == "var") {
    // "/var" alone names no variable.
    const CVariant* value = segments.size() > 1 ? engine.Variables().Find(segments[1]) : nullptr;
    // A missing variable and a bare "/var" both answer "undefined".
    Answer(value ? value->GetString() : "undefined");
  } else if (segments[0] == "trace") {
    // The caret comes first, then each call stack entry in its container order.
    std::string body = PositionLine(engine, engine.Caret());
    for (const CCaret& entry : engine.CallStack()) body += PositionLine(engine, entry);
    Answer(body);
  } else {
    std::map<std::string, std::string> all;
    engine.Variables().ExportAll(all);
    Answer(FormatVariableListing(all));
  }
}

void CDebugActor::HandlePost(const std::string& path, const char* body, size_t length) {
  const std::vector<std::string> segments = DebugPathSegments(path);
  if (segments[0] != "lua") {
    Answer("");
    return;
  }
  if (!body) {
    Answer("Invalid POST body.");
    return;
  }
  CLua& lua = engine.Lua();
  const std::string function = segments.size() > 1 ? segments[1] : std::string();
  // A failing run (true) skips the call because of the ||. Either failure answers the Lua error
  // text; success answers an empty body.
  if (lua.RunSource(std::string(body, length), "=debug server") || lua.CallFunction(function, {}))
    Answer(lua.LastError());
  else
    Answer("");
}

}  // namespace corvane
