#pragma once
// One HTTP/1.1 request over a plain or TLS socket, driven by Pump() from the
// frame update: resolve (on the resolver's own time), connect trying every
// address, send, receive and parse, follow redirects, all without ever
// waiting. The body ends up in memory (capped) or streams to a temporary
// file beside the download target, renamed over it once complete.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/http_response_parser.h"
#include "net/net_services.h"
#include "net/url.h"

namespace corvane {

// Failure positions of the client besides the parser's (EHttpParseError).
enum EHttpSocketError : int {
  kHttpRefusedRequest = 101,  // bad scheme, CR/LF/NUL in the URL or a header
  kHttpResolve = 111,
  kHttpSocketCreate = 149,
  kHttpConnectTimeout = 174,
  kHttpConnectAtOnce = 200,
  kHttpSendTimeout = 221,
  kHttpConnecting = 289,
  kHttpTlsHandshake = 290,
  kHttpSend = 317,
  kHttpReceiveTimeout = 374,
  kHttpReceive = 423,
  kHttpDownloadEmpty = 500,
  kHttpDownloadRename = 510,
  kHttpTooManyRedirects = 610,
  kHttpRedirectRefused = 611,
};

class CHttpSocket {
 public:
  enum class EProgress { kRunning, kDone, kFailed };
  // Where a failure happened: before anything could be sent (the request
  // was refused or the name not found), while connecting or sending, or
  // while receiving.
  enum class EPhase { kStarting, kSending, kReceiving };

  static constexpr uint64_t kMaxBodyInMemory = 256ull * 1024 * 1024;
  static constexpr int kMaxRedirects = 5;
  // Time one pump may spend receiving, so a fast peer cannot eat a frame.
  static constexpr int64_t kReceiveBudgetMicroseconds = 1500;

  explicit CHttpSocket(CNetServices services, int charset = 0);
  ~CHttpSocket();
  CHttpSocket(const CHttpSocket&) = delete;
  CHttpSocket& operator=(const CHttpSocket&) = delete;

  // Extra request headers, sent in name order. Names a script must not set
  // (Host, Content-Length, Connection, Transfer-Encoding) are dropped.
  void SetHeaders(const std::map<std::string, std::string>& headers);
  void SetUserAgent(std::string agent) { userAgent = std::move(agent); }
  // A native path: the body goes there instead of memory.
  void SetDownloadFile(std::string path) { downloadPath = std::move(path); }
  // 0 = no limit. connectMs runs from the start until a connection stands
  // (lookup included); totalMs until the response is complete.
  void SetTimeouts(uint64_t connectMs, uint64_t totalMs) {
    connectTimeout = connectMs;
    totalTimeout = totalMs;
  }
  void SetMaxBodyInMemory(uint64_t bytes) { maxBodyInMemory = bytes; }

  // Start a request; true when it is refused at once (see ErrorPosition).
  bool Get(const CUrl& url);
  bool Post(const CUrl& url, std::string body, const std::string& contentType);

  EProgress Pump();
  // Abandons the request and closes the connection at once.
  void Cancel();

  bool Running() const { return step != EStep::kDone && step != EStep::kFailed; }
  int Status() const { return status; }
  // The body of a completed response kept in memory.
  std::string& Body() { return body; }
  uint64_t BodyBytes() const { return bodyBytes; }
  const std::map<std::string, std::string>& ResponseHeaders() const { return responseHeaders; }
  int ErrorPosition() const { return errorPosition; }
  int SystemError() const { return systemError; }
  EPhase FailedPhase() const { return failedPhase; }
  // Why it failed, in English ("" when the codes say it all).
  const std::string& FailureText() const { return failureText; }
  int Redirects() const { return redirects; }
  const CUrl& Url() const { return url; }
  // The request bytes of the current attempt (tests look at them).
  const std::string& RequestBytes() const { return request; }
  // Bytes still to send.
  size_t PendingBytes() const { return request.size() - sent; }

 private:
  enum class EStep { kIdle, kResolving, kConnecting, kSending, kReceiving, kDone, kFailed };
  bool Start(const CUrl& target);
  void BuildRequest();
  EProgress Fail(int position, int system, EPhase phase, std::string text = std::string());
  // Tries the next resolved address; false when one is opening.
  bool OpenNextAddress();
  EProgress Finish();
  // Takes the response head: a redirect starts the next request.
  EProgress OnHead(bool& restarted);
  bool StoreBody(const char* data, size_t size);
  void DiscardDownload();
  bool TimedOut(uint64_t now, int& position) const;

  CNetServices services;
  int charset = 0;
  std::string userAgent = "CHttpSocket/1.0 (POSIX) Corvane Framework";
  std::map<std::string, std::string> headers;
  std::string downloadPath;
  uint64_t connectTimeout = 0;
  uint64_t totalTimeout = 0;
  uint64_t maxBodyInMemory = kMaxBodyInMemory;

  CUrl url;
  bool post = false;
  std::string postBody;
  std::string contentType;
  std::string request;
  size_t sent = 0;

  EStep step = EStep::kIdle;
  uint64_t startedAt = 0;
  bool connected = false;
  std::shared_ptr<IResolveJob> lookup;
  std::vector<CSocketAddress> addresses;
  size_t nextAddress = 0;
  std::unique_ptr<ISocket> socket;
  std::unique_ptr<CHttpResponseParser> parser;
  int redirects = 0;

  int status = 0;
  std::map<std::string, std::string> responseHeaders;
  std::string body;
  uint64_t bodyBytes = 0;
  std::string downloadTemp;
  FILE* download = nullptr;

  int errorPosition = 0;
  int systemError = 0;
  EPhase failedPhase = EPhase::kStarting;
  std::string failureText;
  std::vector<char> buffer;
  // The last socket failure while connecting, reported when no address is left.
  int lastConnectPosition = 0;
  int lastConnectError = 0;
  std::string lastConnectText;
};

}  // namespace corvane
