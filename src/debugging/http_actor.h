#pragma once
// An HTTP/1.1 connection: reads requests out of the received bytes, however
// they are split over reads and however many arrive at once, answers each
// through HandleGet or HandlePost in the order they came, and formats the
// responses. Only GET and POST with a length are understood; anything else,
// and anything over the limits, is answered with an error status and the
// connection closed.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "debugging/actor.h"

namespace corvane {

class CHttpActor : public CActor {
 public:
  // The request line and the headers together.
  static constexpr size_t kMaxHeaderBytes = 16u << 10;
  static constexpr size_t kMaxBodyBytes = 8u << 20;

  using Headers = std::map<std::string, std::string>;

  CHttpActor(debughost::SocketHandle socket, std::string peerAddress);

  // Never asks for a close: errors close through WantsClose once answered.
  bool OnReceive(const char* bytes, size_t length) override;

  // The server's own port. When set, a request whose Host header is not
  // this machine's loopback name with this port, or whose Origin header is
  // present and not such an address, is refused with 403 and not handled:
  // a web page the player visits can neither post to the port nor reach it
  // through a name it controls.
  void AdmitOnlyLocalPages(uint16_t port) { localPort = port; }

  void Respond(std::string_view body) { Respond("200 OK", body, true); }
  virtual void Respond(const std::string& status, std::string_view body, bool keepAlive, const Headers& extraHeaders);
  void Respond(const std::string& status, std::string_view body, bool keepAlive) {
    Respond(status, body, keepAlive, Headers());
  }

  // What the request being handled asked, for the handlers.
  const std::string& Method() const { return method; }
  // Header names are lower case.
  const Headers& RequestHeaders() const { return headers; }

 protected:
  virtual void HandleGet(const std::string& path) = 0;
  // body is the request body followed by a zero byte; null means there is
  // no body at all.
  virtual void HandlePost(const std::string& path, const char* body, size_t length) = 0;
  // The Content-Type of the next responses (text/html unless changed).
  void SetContentType(std::string type) { contentType = std::move(type); }

 private:
  enum EState { kStart, kMethod, kPath, kVersion, kHeaders, kBody };

  void Clear();
  // Ends the header block; false when the request was refused.
  bool EndHeaders();
  void Dispatch();
  bool Admitted() const;
  // Answers with an error status and ends the connection once it is out.
  void Refuse(const char* status);

  EState parseState = kStart;
  std::string method;
  bool isPost = false;
  std::string path;
  std::string version;
  bool sawCarriageReturn = false;
  std::string currentLine;
  std::vector<std::string> headerLines;
  Headers headers;
  uint64_t contentLength = 0;
  size_t headerBytes = 0;
  std::string body;
  bool refused = false;
  uint16_t localPort = 0;
  std::string contentType = "text/html";
};

// "Sun, 06 Nov 1994 8:49:37 GMT" for seconds since the epoch (UTC), the
// hour not padded.
std::string HttpDate(int64_t seconds);
// A Content-Length value: digits only, no sign, no overflow. True on failure.
bool ParseContentLength(std::string_view text, uint64_t& out);

}  // namespace corvane
