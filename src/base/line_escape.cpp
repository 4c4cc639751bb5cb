/*
 * Writes each backslash as two and each line feed as backslash-n; every other byte, carriage
 * returns included, passes unchanged.
 */
#include "base/line_escape.h"

namespace corvane {

std::string EscapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out.push_back(c);
  }
  return out;
}

}  // namespace corvane
