/*
 * Parses HTTP requests byte by byte with a state machine that runs kStart, kMethod, kPath,
 * kVersion, kHeaders and kBody, then returns to kStart, keeping its place across calls to
 * OnReceive. Clear resets the per-request fields at each kStart. EndHeaders turns the collected
 * lines into the headers map and checks the body length, Dispatch checks Host and Origin and calls
 * the handlers, and Respond builds each answer. Once Refuse has run, refused stays set and no
 * further byte of the connection is parsed.
 */
#include "debugging/http_actor.h"

#include <ctime>

#include "base/charset.h"

namespace corvane {
namespace {

// The request line's method is upper-cased byte by byte; a byte that leads
// a two-byte Shift_JIS character keeps its second byte as it is.
std::string UpperMethod(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(out[i]);
    // A lead byte also skips the byte after it, so a trail byte that lies in 'a'..'z' is not
    // changed.
    if (IsLeadByte(b, kCharsetShiftJis)) {
      ++i;
    } else if (b >= 'a' && b <= 'z') {
      out[i] = static_cast<char>(b - 'a' + 'A');
    }
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string HttpDate(int64_t seconds) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm* utc = std::gmtime(&t);
  // Respond appends " GMT" after this text, so the fallback string leaves it out.
  if (!utc) return "Thu, 01 Jan 1970 0:00:00";
  char text[64];
  // The % 7 and % 12 keep the table indexes in range; the hour is not padded, e.g. 08:05:09 UTC
  // gives "8:05:09".
  std::snprintf(text, sizeof text, "%s, %02d %s %d %d:%02d:%02d", kDays[utc->tm_wday % 7], utc->tm_mday,
                kMonths[utc->tm_mon % 12], utc->tm_year + 1900, utc->tm_hour, utc->tm_min, utc->tm_sec);
  return text;
}

bool ParseContentLength(std::string_view text, uint64_t& out) {
  // An empty value counts as a failure, as does any byte that is not a digit, so "+12" and "1 2"
  // both fail.
  if (text.empty()) return true;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return true;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Checked before multiplying, so value * 10 + digit never passes UINT64_MAX; a 21-digit number
    // fails instead of wrapping.
    if (value > (UINT64_MAX - digit) / 10) return true;
    value = value * 10 + digit;
  }
  out = value;
  return false;
}

CHttpActor::CHttpActor(debughost::SocketHandle socket, std::string peerAddress)
    : CActor(socket, std::move(peerAddress)) {}

// Resets only per-request state; refused, localPort, contentType and parseState outlive the
// request.
void CHttpActor::Clear() {
  method.clear();
  isPost = false;
  path.clear();
  version.clear();
  sawCarriageReturn = false;
  currentLine.clear();
  headerLines.clear();
  headers.clear();
  contentLength = 0;
  headerBytes = 0;
  body.clear();
}

void CHttpActor::Refuse(const char* status) {
  Respond(status, "", false);
  CloseWhenSent();
  refused = true;
}

bool CHttpActor::OnReceive(const char* bytes, size_t length) {
  size_t i = 0;
  // A request is answered as soon as its last byte is here, also when that
  // byte ends the read: the loop runs once more after the last byte.
  while (!refused && (i < length || parseState == kBody)) {
    // kStart reads no byte; it only resets for the next request, which is why it continues instead
    // of reading.
    if (parseState == kStart) {
      Clear();
      parseState = kMethod;
      continue;
    }
    if (parseState == kBody) {
      // A GET is answered at once, without reading any body bytes.
      if (!isPost) {
        Dispatch();
        parseState = kStart;
        continue;
      }
      // want is what the body still lacks. With Content-Length 10 and 6 bytes in this read, take
      // is 6 and the loop breaks; the next read starts with want 4.
      const size_t want = static_cast<size_t>(contentLength) - body.size();
      const size_t take = want < length - i ? want : length - i;
      body.append(bytes + i, take);
      i += take;
      if (body.size() < contentLength) break;
      Dispatch();
      parseState = kStart;
      continue;
    }
    const char c = bytes[i++];
    // Counts every byte of the request line and headers, CR and LF included; body bytes are not
    // counted because kBody is handled above.
    if (++headerBytes > kMaxHeaderBytes) {
      Refuse("431 Request Header Fields Too Large");
      break;
    }
    if (c == '\0') {
      Refuse("400 Bad Request");
      break;
    }
    switch (parseState) {
      case kMethod:
        if (c != ' ') {
          method.push_back(c);
          break;
        }
        // The method ends at the first space and is compared upper-cased, so "get" is taken as
        // GET.
        method = UpperMethod(method);
        if (method != "GET" && method != "POST") {
          Refuse("405 Method Not Allowed");
          // This break only leaves the switch; refused then ends the while loop.
          break;
        }
        isPost = method == "POST";
        parseState = kPath;
        break;
      case kPath:
        if (c == ' ')
          parseState = kVersion;
        else
          path.push_back(c);
        break;
      case kVersion:
      case kHeaders: {
        // The version line and each header line share this CR LF handling; a LF with no CR before
        // it stays in the line text.
        std::string& line = parseState == kVersion ? version : currentLine;
        if (sawCarriageReturn) {
          sawCarriageReturn = false;
          if (c != '\n') {
            Refuse("400 Bad Request");
            break;
          }
          if (parseState == kVersion) {
            parseState = kHeaders;
          } else if (line.empty()) {
            // An empty line ends the header block; when EndHeaders refuses, the state stays and
            // refused ends the loop.
            if (EndHeaders()) parseState = kBody;
          } else if (IsBlank(line[0])) {
            // A continuation line joins the header before it; one with no
            // header before it has nothing to join and is dropped.
            size_t start = line.find_first_not_of(" \t");
            // The text after the leading blanks is appended with no separator, so "X: a" followed
            // by " b" gives "X: ab".
            if (!headerLines.empty() && start != std::string::npos) headerLines.back() += line.substr(start);
            line.clear();
          } else {
            headerLines.push_back(std::move(line));
            // line was moved from, so it is cleared to start the next line empty.
            line.clear();
          }
        } else if (c == '\r') {
          sawCarriageReturn = true;
        } else {
          line.push_back(c);
        }
        break;
      }
      default: break;
    }
  }
  return false;
}

bool CHttpActor::EndHeaders() {
  for (const std::string& line : headerLines) {
    size_t colon = line.find(':');
    // A line with no colon becomes a name with an empty value; a repeated name keeps its last
    // value.
    std::string name = AsciiLower(line.substr(0, colon), kCharsetShiftJis);
    std::string value;
    if (colon != std::string::npos) {
      size_t start = colon + 1;
      while (start < line.size() && IsBlank(line[start])) ++start;
      value = line.substr(start);
    }
    headers[name] = value;
  }
  if (!isPost) return true;
  auto length = headers.find("content-length");
  if (length == headers.end()) {
    Refuse("411 Length Required");
    return false;
  }
  // Trailing blanks are not part of the value; anything else but digits is.
  std::string_view text = length->second;
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (ParseContentLength(text, contentLength)) {
    Refuse("400 Bad Request");
    return false;
  }
  // The limit is 8 MiB (8388608 bytes), so a larger body is refused before any of it is read.
  if (contentLength > kMaxBodyBytes) {
    Refuse("413 Content Too Large");
    return false;
  }
  body.reserve(static_cast<size_t>(contentLength));
  return true;
}

bool CHttpActor::Admitted() const {
  // Port 0 means AdmitOnlyLocalPages was not called, and every request is handled.
  if (localPort == 0) return true;
  const std::string port = std::to_string(localPort);
  auto oneOfOurs = [&](const std::string& text, const char* scheme) {
    return text == scheme + ("127.0.0.1:" + port) || text == scheme + ("localhost:" + port);
  };
  auto host = headers.find("host");
  if (host == headers.end() || !oneOfOurs(host->second, "")) return false;
  auto origin = headers.find("origin");
  return origin == headers.end() || oneOfOurs(origin->second, "http://");
}

void CHttpActor::Dispatch() {
  if (!Admitted()) {
    Refuse("403 Forbidden");
    return;
  }
  // Reset for each request, so a type a handler set for one answer does not carry over to the
  // next.
  contentType = "text/html";
  if (isPost) {
    // The zero byte lets the handler read the body as C text; length leaves it out.
    body.push_back('\0');
    HandlePost(path, body.data(), body.size() - 1);
  } else {
    HandleGet(path);
  }
  body.clear();
  // Releases memory reserved for a large body before the next request.
  body.shrink_to_fit();
}

void CHttpActor::Respond(const std::string& status, std::string_view body, bool keepAlive,
                         const Headers& extraHeaders) {
  // Content-Length is the body's byte count; extra headers follow the fixed ones, before the blank
  // line.
  std::string out = "HTTP/1.1 " + status + "\r\nDate: " + HttpDate(static_cast<int64_t>(std::time(nullptr))) +
                    " GMT\r\nConnection: " + (keepAlive ? "Keep-Alive" : "close") +
                    "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n";
  for (const auto& [name, value] : extraHeaders) out += name + ": " + value + "\r\n";
  out += "\r\n";
  out.append(body);
  QueueSend(std::move(out));
}

}  // namespace corvane
