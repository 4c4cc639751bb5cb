/*
 * Runs one HTTP/1.1 request as a non-blocking state machine advanced by repeated Pump calls. Start
 * checks the URL and headers, builds the request text and begins a name lookup; Pump then moves
 * through resolving, connecting (each resolved address in turn), sending and receiving, returning
 * kRunning whenever the resolver or socket would block. Received bytes go to a CHttpResponseParser
 * whose sink is StoreBody, which keeps the body in memory up to maxBodyInMemory or writes a
 * temporary file that Finish renames onto downloadPath. A redirect seen by OnHead closes the
 * connection and calls Start again; Fail records where and why, closes the socket and deletes any
 * partial download.
 */
#include "net/http_socket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/os_calls.h"

namespace corvane {
namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Headers the client writes itself: a script's copy would contradict them
// or frame the body differently from what is sent.
bool IsReservedHeader(const std::string& name) {
  // Compared in lower case, so "HOST" or "Content-Length" from a script is dropped as well.
  const std::string lower = LowerAscii(name);
  return lower == "host" || lower == "content-length" || lower == "connection" || lower == "transfer-encoding";
}

// Only these statuses are followed; any other 3xx is returned as it is.
bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

}  // namespace

// The 256 KiB receive buffer is allocated once and reused by every Receive in Pump.
CHttpSocket::CHttpSocket(CNetServices services, int charset)
    : services(std::move(services)), charset(charset), buffer(256 * 1024) {}

CHttpSocket::~CHttpSocket() {
  if (socket) socket->Close();
  // An unfinished download leaves no temporary file behind once the object is gone.
  DiscardDownload();
}

void CHttpSocket::SetHeaders(const std::map<std::string, std::string>& wanted) {
  // Replaces the previous set; reserved names are filtered here, when stored, not when the request
  // is built.
  headers.clear();
  for (const auto& [name, value] : wanted)
    if (!IsReservedHeader(name)) headers[name] = value;
}

bool CHttpSocket::Get(const CUrl& target) {
  post = false;
  return Start(target);
}

bool CHttpSocket::Post(const CUrl& target, std::string bytes, const std::string& type) {
  post = true;
  postBody = std::move(bytes);
  contentType = type;
  return Start(target);
}

CHttpSocket::EProgress CHttpSocket::Fail(int position, int system, EPhase phase, std::string text) {
  errorPosition = position;
  systemError = system;
  failedPhase = phase;
  failureText = std::move(text);
  // The socket is closed but kept; Cancel and OnHead are what reset it.
  if (socket) socket->Close();
  lookup.reset();
  DiscardDownload();
  step = EStep::kFailed;
  return EProgress::kFailed;
}

bool CHttpSocket::Start(const CUrl& target) {
  // Fail always returns kFailed, so this comparison yields true, Start's result for failure.
  if (!services.Usable()) return Fail(kHttpRefusedRequest, 0, EPhase::kStarting, "no network") == EProgress::kFailed;
  url = target;
  // These values are written verbatim into request lines; a header name holding a colon, space or
  // tab could not be written as "name: value".
  bool refused = url.HasControlBreak() || !url.HasSupportedScheme() || HasLineBreakOrNul(contentType) ||
                 HasLineBreakOrNul(userAgent);
  for (const auto& [name, value] : headers)
    if (name.empty() || HasLineBreakOrNul(name) || HasLineBreakOrNul(value) ||
        name.find_first_of(": \t") != std::string::npos)
      refused = true;
  if (refused) {
    Fail(kHttpRefusedRequest, 0, EPhase::kStarting, "refused URL or header");
    return true;
  }
  // Set only when zero, so a Start called from OnHead keeps the first start time and the timeouts
  // cover the whole redirect chain.
  if (startedAt == 0) startedAt = services.clock->Now();
  // An empty host cannot be looked up: the request fails like any unknown name.
  if (url.Host().empty()) {
    Fail(kHttpResolve, 0, EPhase::kStarting, "no host in the URL");
    return true;
  }
  // A redirect restart reuses this object, so everything from the previous attempt is cleared
  // before the new lookup.
  BuildRequest();
  status = 0;
  responseHeaders.clear();
  connected = false;
  addresses.clear();
  nextAddress = 0;
  lookup = services.resolver->Start(url.Host(), url.EffectivePort());
  step = EStep::kResolving;
  return false;
}

void CHttpSocket::BuildRequest() {
  std::string target = url.PathAndQuery();
  // Example: an empty path gives "GET / HTTP/1.1", and "?q=1" gives "GET /?q=1 HTTP/1.1".
  if (target.empty() || target.front() != '/') target.insert(target.begin(), '/');
  request = (post ? "POST " : "GET ") + target + " HTTP/1.1\r\n";
  request += "Host: " + url.Authority() + "\r\n";
  request += "User-Agent: " + userAgent + "\r\n";
  request += "Connection: Keep-Alive\r\n";
  request += "Cache-Control: no-cache\r\n";
  if (post) {
    request += "Content-Length: " + std::to_string(postBody.size()) + "\r\n";
    // The check is on the exact key "Content-Type" in the script's headers, which the loop below
    // writes.
    if (!contentType.empty() && !headers.count("Content-Type")) request += "Content-Type: " + contentType + "\r\n";
  }
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  request += "\r\n";
  // The POST body follows the blank line in the same string, so kSending writes head and body in
  // one loop.
  if (post) request += postBody;
  sent = 0;
}

// Returns false as soon as one Open succeeds, with nextAddress already past that address; returns
// true when the addresses run out or no socket can be created, leaving the last reason in the
// lastConnect fields for Pump to report. One socket object is created and reused, closed between
// addresses.
bool CHttpSocket::OpenNextAddress() {
  while (nextAddress < addresses.size()) {
    const CSocketAddress& address = addresses[nextAddress++];
    if (!socket) socket = services.sockets->Create(url.IsHttps(), url.Host());
    if (!socket) {
      lastConnectPosition = kHttpSocketCreate;
      lastConnectError = 0;
      lastConnectText = "no TLS in this build";
      return true;
    }
    if (!socket->Open(address)) return false;
    lastConnectPosition = socket->FailedCreating() ? kHttpSocketCreate : kHttpConnectAtOnce;
    lastConnectError = socket->SystemError();
    lastConnectText = socket->FailureText();
    socket->Close();
  }
  return true;
}

bool CHttpSocket::TimedOut(uint64_t now, int& position) const {
  // Times are unsigned and a timeout of zero disables it. Example: startedAt 1000, connectTimeout
  // 5000 and now 6000 give 5000 >= 5000, a connect timeout while not yet connected.
  if (!connected && connectTimeout != 0 && now - startedAt >= connectTimeout) {
    position = kHttpConnectTimeout;
    return true;
  }
  if (totalTimeout != 0 && now - startedAt >= totalTimeout) {
    // The position names the step the total timeout hit: receiving, sending once connected,
    // connecting before.
    position = step == EStep::kReceiving ? kHttpReceiveTimeout : connected ? kHttpSendTimeout : kHttpConnectTimeout;
    return true;
  }
  return false;
}

void CHttpSocket::Cancel() {
  if (socket) socket->Close();
  socket.reset();
  lookup.reset();
  DiscardDownload();
  // Only a request that Running() reports as still going is marked failed; a finished result keeps
  // its state.
  if (Running()) {
    errorPosition = kHttpReceiveTimeout;
    failedPhase = EPhase::kReceiving;
    step = EStep::kFailed;
  }
}

void CHttpSocket::DiscardDownload() {
  if (download) {
    std::fclose(download);
    download = nullptr;
  }
  if (!downloadTemp.empty()) {
    std::remove(downloadTemp.c_str());
    downloadTemp.clear();
  }
}

bool CHttpSocket::StoreBody(const char* data, size_t size) {
  bodyBytes += size;
  if (downloadPath.empty()) {
    // Example: a limit of 1000 with 900 held and 200 arriving gives 1100 > 1000: nothing is
    // appended and the parser fails with its store position.
    if (body.size() + size > maxBodyInMemory) return true;
    body.append(data, size);
    return false;
  }
  if (!download) {
    // Beside the target, so the rename never crosses file systems; a
    // failed or cut download never replaces what was there.
    static uint64_t counter = 0;
    // Example: "<downloadPath>.part<pid>_1"; the process id and the counter keep two downloads
    // from sharing a temporary file.
    downloadTemp = downloadPath + ".part" + std::to_string(os::CurrentProcessId()) + "_" + std::to_string(++counter);
    download = std::fopen(downloadTemp.c_str(), "wb");
    if (!download) {
      downloadTemp.clear();
      return true;
    }
  }
  // A short write counts as a failure, which the parser reports at its store position.
  return std::fwrite(data, 1, size, download) != size;
}

CHttpSocket::EProgress CHttpSocket::OnHead(bool& restarted) {
  restarted = false;
  status = parser->Status();
  responseHeaders = parser->Headers();
  const std::string location = parser->Header("location");
  // Only a GET with a redirect status and a non-empty Location is followed; anything else is
  // delivered as the result.
  if (post || !IsRedirect(status) || location.empty()) return EProgress::kRunning;
  if (redirects >= kMaxRedirects)
    return Fail(kHttpTooManyRedirects, 0, EPhase::kReceiving, "more than " + std::to_string(kMaxRedirects) + " redirects");
  // Location may be relative; it is resolved against the URL just requested.
  CUrl next = url.Resolve(location);
  if (next.HasControlBreak() || !next.HasSupportedScheme())
    return Fail(kHttpRedirectRefused, 0, EPhase::kReceiving, "redirect to a refused URL");
  // Headers the script meant for one host are not handed to another.
  if (LowerAscii(next.Host()) != LowerAscii(url.Host())) headers.clear();
  ++redirects;
  // The connection is dropped rather than reused, since the new URL may name another host, port or
  // scheme.
  socket->Close();
  socket.reset();
  parser.reset();
  // Start has already called Fail when it returns true.
  if (Start(next)) return EProgress::kFailed;
  restarted = true;
  return EProgress::kRunning;
}

CHttpSocket::EProgress CHttpSocket::Finish() {
  socket->Close();
  if (!downloadPath.empty()) {
    // A download with no body bytes never opened a file, so there is nothing to rename.
    if (!download) return Fail(kHttpDownloadEmpty, 0, EPhase::kReceiving, "the body was empty");
    const bool writeFailed = std::fclose(download) != 0;
    download = nullptr;
    // fclose flushes buffered writes, so its failure is a write failure; the rename happens only
    // after a clean close, leaving any previous file untouched otherwise.
    if (writeFailed || std::rename(downloadTemp.c_str(), downloadPath.c_str()) != 0)
      return Fail(kHttpDownloadRename, 0, EPhase::kReceiving, "the download file could not be written");
    downloadTemp.clear();
  }
  step = EStep::kDone;
  return EProgress::kDone;
}

CHttpSocket::EProgress CHttpSocket::Pump() {
  // Each case either returns or moves step on and loops, so one call can go from resolving to
  // receiving when nothing blocks.
  for (;;) {
    if (step == EStep::kDone) return EProgress::kDone;
    if (step == EStep::kFailed || step == EStep::kIdle) return EProgress::kFailed;
    int timeoutPosition = 0;
    // Checked once per pass of the outer loop, before the current step runs.
    if (TimedOut(services.clock->Now(), timeoutPosition))
      return Fail(timeoutPosition, 0, step == EStep::kReceiving ? EPhase::kReceiving : EPhase::kSending, "timed out");

    switch (step) {
      case EStep::kResolving: {
        int error = 0;
        switch (lookup->Poll(addresses, error)) {
          case IResolveJob::EState::kPending:
            return EProgress::kRunning;
          case IResolveJob::EState::kFailed:
            return Fail(kHttpResolve, error, EPhase::kStarting, "the host name cannot be resolved");
          case IResolveJob::EState::kDone:
            break;
        }
        lookup.reset();
        if (addresses.empty()) return Fail(kHttpResolve, 0, EPhase::kStarting, "the host name has no address");
        lastConnectPosition = kHttpConnectAtOnce;
        if (OpenNextAddress())
          return Fail(lastConnectPosition, lastConnectError, EPhase::kSending, lastConnectText);
        step = EStep::kConnecting;
        break;
      }
      case EStep::kConnecting: {
        const ESocketResult result = socket->Connect();
        if (result == ESocketResult::kPending) return EProgress::kRunning;
        if (result == ESocketResult::kDone) {
          connected = true;
          step = EStep::kSending;
          break;
        }
        // This address failed: try the next (an IPv6 address may be
        // unreachable where IPv4 works, or the other way round).
        lastConnectPosition = socket->FailedInTls() ? kHttpTlsHandshake : kHttpConnecting;
        lastConnectError = socket->SystemError();
        lastConnectText = socket->FailureText();
        socket->Close();
        if (OpenNextAddress())
          return Fail(lastConnectPosition, lastConnectError, EPhase::kSending, lastConnectText);
        break;
      }
      case EStep::kSending: {
        // A partial send advances sent; after kPending the next Pump resumes from sent.
        while (sent < request.size()) {
          size_t n = 0;
          const ESocketResult result = socket->Send(request.data() + sent, request.size() - sent, n);
          if (result == ESocketResult::kPending) return EProgress::kRunning;
          if (result != ESocketResult::kDone)
            return Fail(kHttpSend, socket->SystemError(), EPhase::kSending, socket->FailureText());
          sent += n;
        }
        // A new parser for each request, so a redirect starts with a fresh state; the sink calls
        // back into this object, which owns the parser.
        parser = std::make_unique<CHttpResponseParser>(
            [this](const char* data, size_t size) { return StoreBody(data, size); });
        step = EStep::kReceiving;
        break;
      }
      case EStep::kReceiving: {
        const auto pumpStart = std::chrono::steady_clock::now();
        for (;;) {
          // The budget bounds one Pump call, so a fast connection cannot hold the caller; unread
          // data waits for the next call.
          if (std::chrono::steady_clock::now() - pumpStart > std::chrono::microseconds(kReceiveBudgetMicroseconds))
            return EProgress::kRunning;
          size_t n = 0;
          const ESocketResult result = socket->Receive(buffer.data(), buffer.size(), n);
          if (result == ESocketResult::kPending) return EProgress::kRunning;
          if (result == ESocketResult::kFailed)
            return Fail(kHttpReceive, socket->SystemError(), EPhase::kReceiving, socket->FailureText());
          const bool hadHead = parser->HeadComplete();
          if (result == ESocketResult::kClosed) {
            if (parser->PeerClosed()) return Fail(parser->Error(), 0, EPhase::kReceiving, "the peer closed early");
          } else {
            // The head goes in a byte at a time, so that it is taken (and a
            // redirect followed) before any byte of the body is stored.
            size_t at = 0;
            if (!hadHead)
              for (; at < n && !parser->HeadComplete() && !parser->Failed(); ++at) parser->Feed(buffer.data() + at, 1);
            if (parser->Failed()) return Fail(parser->Error(), 0, EPhase::kReceiving, "malformed response");
            if (!hadHead && parser->HeadComplete()) {
              bool restarted = false;
              if (OnHead(restarted) == EProgress::kFailed) return EProgress::kFailed;
              // A restart leaves step at kResolving; break leaves the receive loop and the outer
              // loop goes on with the lookup.
              if (restarted) break;
              // One allocation for a body of known length, not a copy at
              // every doubling.
              const int64_t length = parser->ContentLength();
              // Reserved only for bodies kept in memory and within the limit that StoreBody
              // enforces.
              if (downloadPath.empty() && length > 0 && static_cast<uint64_t>(length) <= maxBodyInMemory)
                body.reserve(static_cast<size_t>(length));
            }
            // After the head, the rest of the buffer goes to the parser in one Feed.
            if (at < n && parser->Feed(buffer.data() + at, n - at))
              return Fail(parser->Error(), 0, EPhase::kReceiving, "malformed or too large response");
          }
          if (parser->IsComplete()) return Finish();
          if (result == ESocketResult::kClosed) return Fail(kParsePeerClosedEarly, 0, EPhase::kReceiving);
        }
        break;
      }
      default:
        // Idle, done and failed are answered at the top of the loop.
        return EProgress::kFailed;
    }
  }
}

}  // namespace corvane
