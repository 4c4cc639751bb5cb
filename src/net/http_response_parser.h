#pragma once
// Reads an HTTP/1.1 response from bytes in whatever pieces they arrive:
// status line, headers (folded lines, repeated names), then a body framed by
// Content-Length, by chunks (extensions and trailers read and dropped) or by
// the peer closing the connection. Body bytes go to a sink as they come, so
// a large body never has to sit here. The peer is untrusted: every length
// is checked and every malformed answer ends in a failure with the position
// that found it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace corvane {

// Where a response failed (the client's error position).
enum EHttpParseError : int {
  kParseNone = 0,
  kParsePeerClosedEarly = 160,
  kParseStatusLine = 231,
  kParseHeaderName = 251,
  kParseHeaderLine = 265,
  kParseTransferEncoding = 319,
  // Content-Length not a number, or repeated with different values.
  kParseContentLength = 330,
  kParseStoreKnownLength = 349,
  // A chunk-size line that is not hexadecimal, or a chunk not followed by
  // CR LF.
  kParseChunkFraming = 437,
  kParseStoreChunk = 442,
  // The status line and headers together exceed kMaxHeadBytes.
  kParseHeadTooLong = 270,
};

class CHttpResponseParser {
 public:
  // Status line plus headers; more is refused.
  static constexpr size_t kMaxHeadBytes = 64 * 1024;
  // Receives body bytes; returns true when it cannot store them.
  using BodySink = std::function<bool(const char* data, size_t size)>;

  // headRequest: the request was a HEAD, so no body follows whatever the
  // headers say.
  explicit CHttpResponseParser(BodySink sink = nullptr, bool headRequest = false)
      : sink(std::move(sink)), headRequest(headRequest) {}

  // Consumes bytes; true on failure (the parser then stays failed).
  bool Feed(const char* data, size_t size);
  bool Feed(std::string_view bytes) { return Feed(bytes.data(), bytes.size()); }
  // The peer closed the connection: completes a body read until the close,
  // fails everywhere else. True on failure.
  bool PeerClosed();

  // The status line and headers have been read (the body may follow).
  bool HeadComplete() const { return state > EState::kHead; }
  bool IsComplete() const { return state == EState::kComplete; }
  bool Failed() const { return state == EState::kFailed; }
  int Error() const { return error; }
  int Status() const { return status; }
  // Lower-case names; a repeated name joins its values with ", ".
  const std::map<std::string, std::string>& Headers() const { return headers; }
  // The value of a header ("" when absent); name in lower case.
  std::string Header(const std::string& name) const;
  // Body bytes handed to the sink so far.
  uint64_t BodyBytes() const { return bodyBytes; }
  // The body length announced by Content-Length (-1 when none).
  int64_t ContentLength() const { return contentLength; }

 private:
  enum class EState {
    kHead,
    kKnownLength,
    kChunkSize,
    kChunkData,
    kChunkDataEnd,
    kTrailers,
    kUntilClose,
    kComplete,
    kFailed,
  };
  bool Fail(int position);
  // Parses the collected head; true on failure.
  bool ParseHead(std::string_view head);
  bool StartBody();
  bool Store(const char* data, size_t size, int position);
  // Takes one CR LF line out of pending; false when none is complete yet.
  bool TakeLine(std::string& line, size_t limit, int tooLongPosition);

  BodySink sink;
  bool headRequest = false;
  EState state = EState::kHead;
  int error = kParseNone;
  int status = 0;
  std::map<std::string, std::string> headers;
  // Bytes of the head, or of a chunk-size or trailer line, not yet used.
  std::string pending;
  int64_t contentLength = -1;
  uint64_t remaining = 0;
  uint64_t bodyBytes = 0;
  bool chunked = false;
};

}  // namespace corvane
