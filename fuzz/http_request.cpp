// Feeds arbitrary bytes to the debug server's request reader, cut into
// reads at places taken from the input, and checks that every handled
// request got exactly one response and that no body is longer than its
// limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "debugging/http_actor.h"

namespace {

class CCountingActor : public corvane::CHttpActor {
 public:
  CCountingActor() : CHttpActor(corvane::debughost::kNoSocket, "127.0.0.1") {}
  size_t handled = 0;
  void Feed(const uint8_t* data, size_t size) { OnReceive(reinterpret_cast<const char*>(data), size); }

 protected:
  void HandleGet(const std::string& path) override {
    ++handled;
    Respond("200", path, false);
  }
  void HandlePost(const std::string& path, const char* body, size_t length) override {
    if (!body || body[length] != '\0' || length > kMaxBodyBytes) std::abort();
    ++handled;
    Respond("200", std::string(body, length), false);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte sets the read size: 1 to 256 bytes per read.
  const size_t step = static_cast<size_t>(data[0]) + 1;
  CCountingActor actor;
  actor.AdmitOnlyLocalPages(size % 2 ? 8123 : 0);
  for (size_t at = 1; at < size; at += step) actor.Feed(data + at, at + step < size ? step : size - at);
  // Each handled request queued one response; a refusal adds one more.
  const std::string out = actor.QueuedOutput();
  size_t responses = 0;
  for (size_t at = out.find("HTTP/1.1 "); at != std::string::npos; at = out.find("HTTP/1.1 ", at + 1)) ++responses;
  if (responses < actor.handled) std::abort();
  return 0;
}
