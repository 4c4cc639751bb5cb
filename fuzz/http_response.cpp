// Feeds arbitrary bytes to the HTTP response parser, split at a point the
// first byte chooses, and checks that the split does not change the outcome
// and that a completed body never exceeds what was fed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/http_response_parser.h"

namespace {

struct Result {
  bool complete = false;
  bool failed = false;
  int error = 0;
  int status = 0;
  std::string body;
};

Result Parse(const char* data, size_t size, size_t cut, bool head, bool close) {
  Result r;
  corvane::CHttpResponseParser parser(
      [&](const char* d, size_t n) {
        r.body.append(d, n);
        return r.body.size() > (1u << 20);
      },
      head);
  parser.Feed(data, cut);
  parser.Feed(data + cut, size - cut);
  if (close) parser.PeerClosed();
  r.complete = parser.IsComplete();
  r.failed = parser.Failed();
  r.error = parser.Error();
  r.status = parser.Status();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  const bool head = control & 1, close = control & 2;
  const size_t cut = n == 0 ? 0 : (control >> 2) % (n + 1);
  const Result whole = Parse(bytes, n, 0, head, close);
  const Result split = Parse(bytes, n, cut, head, close);
  if (whole.complete != split.complete || whole.failed != split.failed || whole.error != split.error ||
      whole.status != split.status || whole.body != split.body)
    std::abort();
  if (whole.complete && whole.failed) std::abort();
  if (whole.body.size() > n) std::abort();
  return 0;
}
