/*
 * Checks a script-supplied screenshot name, stepping over whole characters of the given charset so
 * that only single-byte characters are tested as separators, dots or colons. It tracks the current
 * path component and whether it has a dot. It refuses names that are empty, absolute, contain a
 * NUL, drive colon or ".." component, or end in a separator.
 */
#include "screen/transition_screenshot_name.h"

#include "base/charset.h"

namespace corvane {

bool ScreenshotFileName(std::string_view name, int charset, std::string& out) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  // Also inside a multibyte character: C file APIs would cut the name there.
  if (name.find('\0') != std::string_view::npos) return true;
  const char* p = name.data();
  const char* end = p + name.size();
  std::string_view component;
  const char* componentStart = p;
  bool lastHasDot = false;
  auto endComponent = [&](const char* at) {
    component = std::string_view(componentStart, static_cast<size_t>(at - componentStart));
    return component == "..";
  };
  while (p < end) {
    size_t length = CharLength(p, end, charset);
    if (length == 1) {
      char c = *p;
      if (c == '\0' || c == ':') return true;
      if (c == '/' || c == '\\') {
        if (endComponent(p)) return true;
        componentStart = p + 1;
        // A dot in an earlier directory does not count, so "a.b/c" becomes "a.b/c.png".
        lastHasDot = false;
      } else if (c == '.') {
        lastHasDot = true;
      }
    }
    p += length;
  }
  // An empty last component means the name ended in a separator.
  if (endComponent(end) || component.empty()) return true;
  out.assign(name.data(), name.size());
  // Example: "saves/shot" becomes "saves/shot.png", while "shot.jpg" is kept as it is.
  if (!lastHasDot) out += ".png";
  return false;
}

}  // namespace corvane
