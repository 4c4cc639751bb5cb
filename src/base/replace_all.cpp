/*
 * Scans the text one character at a time, by the charset's lead-byte length, so a match is only
 * tested where a character starts.
 */
#include "base/replace_all.h"

#include "base/charset.h"

namespace corvane {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to, int charset) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  while (p < end) {
    if (static_cast<size_t>(end - p) >= from.size() && std::string_view(p, from.size()) == from) {
      out.append(to);
      // Skipping past the match means replaced text is never searched again. For example, "aaa"
      // with "aa" to "b" gives "ba".
      p += from.size();
      continue;
    }
    size_t n = CharLength(p, end, charset);
    out.append(p, n);
    p += n;
  }
  return out;
}

bool ContainsOnBoundary(std::string_view text, std::string_view from, int charset) {
  if (from.empty()) return false;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end; p += CharLength(p, end, charset))
    if (static_cast<size_t>(end - p) >= from.size() && std::string_view(p, from.size()) == from) return true;
  return false;
}

}  // namespace corvane
