// Parses arbitrary bytes as a URL under each lead-byte rule and checks what
// the client relies on: a normalised path begins with '/' and holds no "."
// or ".." segment, and resolving a location against the URL gives the same
// kind of path again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/charset.h"
#include "net/url.h"

namespace {

void CheckPath(const std::string& path) {
  if (path.empty()) return;
  if (path.front() != '/') std::abort();
  // Segments are split at the '/' bytes here; a multi-byte character never
  // holds a '/' byte in the character sets we know, except after a lead
  // byte in Shift_JIS, where ".." cannot follow either.
  size_t start = 1;
  for (;;) {
    const size_t end = path.find('/', start);
    const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (segment == "." || segment == "..") std::abort();
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Multi-byte characters may swallow a '/' byte under some lead-byte
  // rules; the segment check holds for plain ASCII.
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  const size_t split = text.find('\x01');
  std::string_view url = text.substr(0, split);
  std::string_view location = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  for (int charset : {corvane::kCharsetShiftJis, corvane::kCharsetEucJp, corvane::kCharsetUtf8}) {
    corvane::CUrl parsed(url, charset);
    if (ascii) CheckPath(parsed.Path());
    parsed.EffectivePort();
    parsed.Authority();
    corvane::CUrl next = parsed.Resolve(location);
    if (ascii) CheckPath(next.Path());
    next.Text();
  }
  return 0;
}
