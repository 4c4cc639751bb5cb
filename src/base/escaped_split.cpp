/*
 * Splits text into elements with one pass over its characters, escapes taking precedence over the
 * delimiter, so an escaped delimiter lands in the current element.
 */
#include "base/escaped_split.h"

#include "base/charset.h"

namespace corvane {

std::vector<std::string> SplitEscaped(std::string_view text, std::string_view delimiter, std::string_view escapes,
                                      int charset) {
  std::vector<std::string> parts(1);
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  while (p < end) {
    const size_t n = CharLength(p, end, charset);
    if (n == 1 && escapes.find(*p) != std::string_view::npos) {
      ++p;
      // The escape is already skipped; a line feed after it, or nothing, is left for the next pass
      // to read as usual.
      if (p == end || *p == '\n') continue;
      const size_t literal = CharLength(p, end, charset);
      parts.back().append(p, literal);
      p += literal;
      continue;
    }
    if (!delimiter.empty()) {
      const size_t left = static_cast<size_t>(end - p);
      const size_t compared = left < delimiter.size() ? left : delimiter.size();
      // Only the part of the delimiter that fits is compared, so with delimiter ", " a text ending
      // in "," still starts a last empty element.
      if (std::string_view(p, compared) == delimiter.substr(0, compared)) {
        parts.emplace_back();
        p += compared;
        continue;
      }
    }
    parts.back().append(p, n);
    p += n;
  }
  return parts;
}

}  // namespace corvane
