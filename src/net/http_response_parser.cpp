/*
 * Parses an HTTP/1.1 response incrementally with a state machine driven by Feed. Head bytes
 * collect in pending until the blank line; ParseHead then checks the status line and builds a
 * lower-cased header map, and StartBody picks the body framing from the request kind, status,
 * Transfer-Encoding and Content-Length. Body bytes pass through Store to the sink, while
 * chunk-size and trailer lines collect in pending and are split off by TakeLine. Every error goes
 * through Fail, which records the position, empties pending and leaves the parser in kFailed,
 * where Feed and PeerClosed keep reporting failure.
 */
#include "net/http_response_parser.h"

#include <vector>

namespace corvane {
namespace {

// ASCII-only lowering, with no locale involved, so header names compare the same on every system.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// Only spaces and tabs are trimmed, so a stray CR or LF inside a line is still there for
// HasBareBreak to find.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Lines are split on CR LF, so any CR or LF still inside one is a lone break, and every caller
// refuses it.
bool HasBareBreak(std::string_view line) { return line.find_first_of("\r\n") != std::string_view::npos; }

// A decimal length of at most 18 digits; false when not one.
bool ParseDecimalLength(std::string_view s, int64_t& out) {
  s = TrimBlanks(s);
  // At most 18 digits keeps the value below 10^18, inside int64_t (maximum about 9.2 * 10^18), so
  // the loop cannot overflow; "007" gives 7, while "-1" and "1e3" are refused.
  if (s.empty() || s.size() > 18) return false;
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

// Accepts hex digits in either case; the -1 is what ends the digit run of a chunk-size line.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string CHttpResponseParser::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// Always returns true, so any method whose true means failure can end with return Fail(...).
bool CHttpResponseParser::Fail(int position) {
  state = EState::kFailed;
  error = position;
  pending.clear();
  return true;
}

// Example: pending "1a\r\nxyz" gives line "1a" and leaves "xyz". Without a CR LF it returns false
// both when waiting for more and when more than limit bytes have piled up; callers tell the two
// apart with Failed().
bool CHttpResponseParser::TakeLine(std::string& line, size_t limit, int tooLongPosition) {
  const size_t end = pending.find("\r\n");
  if (end == std::string::npos) {
    if (pending.size() > limit) Fail(tooLongPosition);
    return false;
  }
  line.assign(pending, 0, end);
  pending.erase(0, end + 2);
  return true;
}

bool CHttpResponseParser::ParseHead(std::string_view head) {
  // head holds the lines, each ended by CR LF, without the empty line.
  std::vector<std::string_view> lines;
  // The head was cut just after the CR LF before the blank line, so every line ends in CR LF and
  // find never returns npos here.
  while (!head.empty()) {
    const size_t end = head.find("\r\n");
    lines.push_back(head.substr(0, end));
    head.remove_prefix(end + 2);
  }
  if (lines.empty()) return Fail(kParseStatusLine);
  // "HTTP/1.x" SP three digits [SP reason]
  std::string_view statusLine = lines[0];
  // Example: in "HTTP/1.1 200 OK" the blank is at 8, the digits at 9 to 11 give 200, and position
  // 12 must be a space or the end of the line.
  const size_t blank = statusLine.find(' ');
  if (HasBareBreak(statusLine) || statusLine.substr(0, 5) != "HTTP/" || blank == std::string_view::npos ||
      statusLine.size() < blank + 4)
    return Fail(kParseStatusLine);
  int code = 0;
  for (size_t i = blank + 1; i < blank + 4; ++i) {
    if (statusLine[i] < '0' || statusLine[i] > '9') return Fail(kParseStatusLine);
    code = code * 10 + (statusLine[i] - '0');
  }
  if (statusLine.size() > blank + 4 && statusLine[blank + 4] != ' ') return Fail(kParseStatusLine);
  // Any three digits from 100 to 999 pass; 000 to 099 are refused.
  if (code < 100) return Fail(kParseStatusLine);
  status = code;
  // Reset here because the same parser reads an interim 1xx head before the final one.
  headers.clear();
  contentLength = -1;
  std::string last;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (HasBareBreak(line)) return Fail(kParseHeaderLine);
    // Example: "X-A: one" followed by " two" leaves "one two" under "x-a".
    if (line.front() == ' ' || line.front() == '\t') {
      // A folded line continues the value of the header before it.
      if (last.empty()) return Fail(kParseHeaderName);
      std::string_view more = TrimBlanks(line);
      std::string& value = headers[last];
      if (!more.empty()) value += value.empty() ? std::string(more) : " " + std::string(more);
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return Fail(kParseHeaderName);
    std::string_view rawName = line.substr(0, colon);
    // A blank between name and colon is refused rather than trimmed away.
    if (rawName.find_first_of(" \t") != std::string_view::npos) return Fail(kParseHeaderName);
    std::string name = LowerAscii(rawName);
    std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (name == "content-length") {
      // Two different lengths leave the body's end to guesswork, the stuff
      // of response smuggling: refuse.
      int64_t length = 0;
      if (!ParseDecimalLength(value, length) || (contentLength >= 0 && contentLength != length))
        return Fail(kParseContentLength);
      contentLength = length;
      headers[name] = std::string(value);
      last = name;
      continue;
    }
    // Example: "Vary: a" and "Vary: b" give "a, b"; a repeated Content-Length with the same value
    // is kept once above.
    auto [it, fresh] = headers.try_emplace(name, std::string(value));
    if (!fresh) it->second += ", " + std::string(value);
    last = name;
  }
  return false;
}

bool CHttpResponseParser::StartBody() {
  remaining = 0;
  chunked = false;
  // No body whatever the headers say: HEAD, 1xx, 204 and 304.
  if (headRequest || status == 204 || status == 304) {
    state = EState::kComplete;
    return false;
  }
  auto te = headers.find("transfer-encoding");
  if (te != headers.end()) {
    // Chunked must be the last coding; anything else cannot be framed.
    std::string codings = LowerAscii(te->second);
    // Example: "gzip, chunked" ends in chunked and is accepted; "chunked, gzip" or "gzip" alone is
    // refused.
    const size_t comma = codings.rfind(',');
    std::string_view lastCoding = TrimBlanks(comma == std::string::npos ? std::string_view(codings)
                                                                        : std::string_view(codings).substr(comma + 1));
    if (lastCoding != "chunked") return Fail(kParseTransferEncoding);
    chunked = true;
    state = EState::kChunkSize;
    return false;
  }
  if (contentLength >= 0) {
    remaining = static_cast<uint64_t>(contentLength);
    state = remaining == 0 ? EState::kComplete : EState::kKnownLength;
    return false;
  }
  // Neither: HTTP/1.1 lets the close of the connection end the body.
  state = EState::kUntilClose;
  return false;
}

// The count is raised before the sink runs, so bytes the sink refuses are counted too; a refusal
// fails with the caller's position.
bool CHttpResponseParser::Store(const char* data, size_t size, int position) {
  if (size == 0) return false;
  bodyBytes += size;
  if (sink && sink(data, size)) return Fail(position);
  return false;
}

bool CHttpResponseParser::Feed(const char* data, size_t size) {
  if (state == EState::kFailed) return true;
  size_t at = 0;
  while (at < size || (!pending.empty() && state != EState::kComplete)) {
    switch (state) {
      case EState::kHead: {
        // Search only where the end could be: the last three old bytes
        // and the new ones.
        const size_t searchFrom = pending.size() >= 3 ? pending.size() - 3 : 0;
        pending.append(data + at, size - at);
        at = size;
        const size_t end = pending.find("\r\n\r\n", searchFrom);
        if (end == std::string::npos) {
          if (pending.size() > kMaxHeadBytes) return Fail(kParseHeadTooLong);
          return false;
        }
        // Also bounds a head whose end arrived within one large piece.
        if (end + 4 > kMaxHeadBytes) return Fail(kParseHeadTooLong);
        // Bytes already received after the blank line: the start of the body, or of the next head
        // after a 1xx.
        std::string rest = pending.substr(end + 4);
        std::string head = pending.substr(0, end + 2);
        pending.clear();
        if (ParseHead(head)) return true;
        if (status >= 100 && status < 200) {
          // An interim answer (100 Continue): the real one follows.
          pending = std::move(rest);
          if (pending.find("\r\n\r\n") == std::string::npos) {
            if (pending.size() > kMaxHeadBytes) return Fail(kParseHeadTooLong);
            return false;
          }
          // Parse what is there as a new head.
          std::string again = std::move(pending);
          pending.clear();
          // The recursive Feed starts again in kHead with pending empty, so the following head is
          // read as if it had just arrived.
          return Feed(again.data(), again.size());
        }
        if (StartBody()) return true;
        // Bytes after a bodiless response are left unread.
        if (state == EState::kComplete) return false;
        // The bytes after the head belong to the body: feed them below.
        pending = std::move(rest);
        if (pending.empty()) break;
        std::string body = std::move(pending);
        pending.clear();
        return Feed(body.data(), body.size()) || (at < size && Feed(data + at, size - at));
      }
      case EState::kKnownLength: {
        // Takes at most what is still announced. Example: remaining 10 with 25 bytes in gives 10
        // stored and kComplete; the other 15 are ignored.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining, size - at));
        if (Store(data + at, n, kParseStoreKnownLength)) return true;
        at += n;
        remaining -= n;
        if (remaining == 0) state = EState::kComplete;
        break;
      }
      case EState::kUntilClose: {
        if (Store(data + at, size - at, kParseStoreKnownLength)) return true;
        at = size;
        break;
      }
      case EState::kChunkSize: {
        // A chunk-size line: hex digits, then ";extension" or blanks.
        pending.append(data + at, size - at);
        at = size;
        std::string line;
        // Returns false while waiting for the rest of the line, true when the line grew past 4096
        // bytes.
        if (!TakeLine(line, 4096, kParseChunkFraming)) return Failed();
        size_t i = 0;
        uint64_t value = 0;
        while (i < line.size() && HexDigit(line[i]) >= 0) {
          // 15 digits are plenty; more would overflow.
          if (i >= 15) return Fail(kParseChunkFraming);
          value = value * 16 + static_cast<uint64_t>(HexDigit(line[i]));
          ++i;
        }
        if (i == 0) return Fail(kParseChunkFraming);
        std::string_view tail = TrimBlanks(std::string_view(line).substr(i));
        if (!tail.empty() && tail.front() != ';') return Fail(kParseChunkFraming);
        if (HasBareBreak(line)) return Fail(kParseChunkFraming);
        remaining = value;
        // Size 0 is the last chunk; trailer lines and an empty line follow.
        state = value == 0 ? EState::kTrailers : EState::kChunkData;
        break;
      }
      case EState::kChunkData: {
        // Chunk bytes may still wait in pending from the line above.
        if (!pending.empty()) {
          std::string bytes = std::move(pending);
          pending.clear();
          const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining, bytes.size()));
          if (Store(bytes.data(), n, kParseStoreChunk)) return true;
          remaining -= n;
          // Bytes beyond this chunk stay pending for the CR LF check that follows.
          pending.assign(bytes, n, std::string::npos);
        } else {
          const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining, size - at));
          if (Store(data + at, n, kParseStoreChunk)) return true;
          at += n;
          remaining -= n;
        }
        if (remaining == 0) state = EState::kChunkDataEnd;
        break;
      }
      case EState::kChunkDataEnd: {
        pending.append(data + at, size - at);
        at = size;
        // Waits until both bytes of the CR LF after the chunk have arrived.
        if (pending.size() < 2) return false;
        if (pending.compare(0, 2, "\r\n") != 0) return Fail(kParseChunkFraming);
        pending.erase(0, 2);
        state = EState::kChunkSize;
        break;
      }
      case EState::kTrailers: {
        pending.append(data + at, size - at);
        at = size;
        std::string line;
        if (!TakeLine(line, kMaxHeadBytes, kParseHeadTooLong)) return Failed();
        // Trailer fields are read and dropped; an empty line ends them.
        if (line.empty()) {
          state = EState::kComplete;
          pending.clear();
        }
        break;
      }
      case EState::kComplete:
        // Bytes after the end (a second response) are not ours.
        return false;
      case EState::kFailed:
        return true;
    }
  }
  return false;
}

// Only a body framed by the close itself completes here; a close in the head, in a chunk or before
// all Content-Length bytes fails.
bool CHttpResponseParser::PeerClosed() {
  switch (state) {
    case EState::kComplete:
      return false;
    case EState::kUntilClose:
      state = EState::kComplete;
      return false;
    case EState::kFailed:
      return true;
    default:
      // Also before Content-Length bytes: a cut body is not a short one.
      return Fail(kParsePeerClosedEarly);
  }
}

}  // namespace corvane
