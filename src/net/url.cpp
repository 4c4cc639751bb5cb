/*
 * Splits URL text into scheme, host, port, path and query, normalising the path charset-aware.
 * Text and Authority rebuild text forms. Resolve turns a Location value into full URL text and
 * parses it again, so redirect targets get the same checks and path normalisation.
 */
#include "net/url.h"

#include <vector>

#include "base/charset.h"

namespace corvane {

bool HasLineBreakOrNul(std::string_view text) {
  for (char c : text)
    if (c == '\r' || c == '\n' || c == '\0') return true;
  return false;
}

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

CUrl::CUrl(std::string_view url, int charset) : charset(charset) {
  brokenByControl = HasLineBreakOrNul(url);
  size_t hostStart = 0;
  const size_t marker = url.find("://");
  if (marker != std::string_view::npos) {
    scheme = std::string(url.substr(0, marker + 3));
    hostStart = marker + 3;
  }
  const size_t pathStart = url.find('/', hostStart);
  // Without a '/' after the host nothing more is taken: the host stays
  // empty and the request fails to resolve.
  if (pathStart == std::string_view::npos) return;
  std::string_view authority = url.substr(hostStart, pathStart - hostStart);
  // A bracketed IPv6 literal holds colons of its own.
  size_t colon = std::string_view::npos;
  // "[::1]:8080" gives host "::1" and port "8080". Without a ']' the whole authority becomes the
  // host, with no port.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close != std::string_view::npos) {
      host = std::string(authority.substr(1, close - 1));
      if (close + 1 < authority.size() && authority[close + 1] == ':') port = std::string(authority.substr(close + 2));
    } else {
      host = std::string(authority);
    }
  } else {
    colon = authority.find(':');
    host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = std::string(authority.substr(colon + 1));
  }
  std::string_view rest = url.substr(pathStart);
  const size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    // The query keeps its leading '?'.
    query = std::string(rest.substr(question));
    rest = rest.substr(0, question);
  }
  path = NormalisePath(rest, charset);
}

std::string CUrl::NormalisePath(std::string_view in, int charset) {
  // Split at '/' outside multi-byte characters, keeping empty segments
  // (doubled slashes mean something to servers).
  if (!in.empty() && in.front() == '/') in.remove_prefix(1);
  std::vector<std::string> segments(1);
  const char* p = in.data();
  const char* end = p + in.size();
  while (p < end) {
    // CharLength steps over a whole character, so only a one-byte '/' splits.
    const size_t n = CharLength(p, end, charset);
    if (n == 1 && *p == '/')
      segments.emplace_back();
    else
      segments.back().append(p, n);
    p += n;
  }
  std::vector<std::string> out;
  bool trailingSlash = false;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& s = segments[i];
    const bool dot = s == ".", dots = s == "..";
    if (dot || dots) {
      // ".." with nothing before it is just dropped. Example: "/a/./b/../c" keeps a and c, giving
      // "/a/c".
      if (dots && !out.empty()) out.pop_back();
      // "/a/." and "/a/b/.." name a folder: the trailing '/' stays.
      if (i + 1 == segments.size()) trailingSlash = true;
      continue;
    }
    out.push_back(s);
  }
  std::string result;
  for (const std::string& s : out) result += "/" + s;
  // "/.." keeps nothing and becomes "/"; "/a/b/.." keeps a and becomes "/a/".
  if (result.empty() || (trailingSlash && result.back() != '/')) result += "/";
  return result;
}

int CUrl::Port() const {
  // Five digits at most, so "123456" or "8a" give 0; "65536" passes the length check but fails the
  // range check below.
  if (port.empty() || port.size() > 5) return 0;
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= 65535 ? value : 0;
}

int CUrl::EffectivePort() const {
  const int written = Port();
  if (written != 0) return written;
  return IsHttps() ? 443 : 80;
}

bool CUrl::IsHttps() const { return EqualsIgnoringCase(scheme, "https://"); }

bool CUrl::HasSupportedScheme() const {
  return scheme.empty() || EqualsIgnoringCase(scheme, "http://") || IsHttps();
}

std::string CUrl::Authority() const {
  // A host with ':' can only have come from brackets, so they are put back.
  std::string text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  const int p = Port();
  if (p != 0 && p != (IsHttps() ? 443 : 80)) text += ":" + std::to_string(p);
  return text;
}

std::string CUrl::Text() const {
  std::string text = scheme + (host.find(':') != std::string::npos ? "[" + host + "]" : host);
  // The port text goes in as written, even when Port() reads it as 0.
  if (!port.empty()) text += ":" + port;
  return text + path + query;
}

CUrl CUrl::Resolve(std::string_view location) const {
  if (location.find("://") != std::string_view::npos) {
    // Only when the "://" comes before any '/', '?': otherwise it is part
    // of a relative path or query.
    const size_t marker = location.find("://");
    const size_t slash = location.find_first_of("/?");
    if (slash == std::string_view::npos || slash > marker) return CUrl(location, charset);
  }
  // A URL without a scheme is treated as plain http.
  const std::string origin = scheme.empty() ? std::string("http://") : scheme;
  if (location.size() >= 2 && location[0] == '/' && location[1] == '/')
    return CUrl(origin + std::string(location.substr(2)), charset);
  std::string authority = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (!port.empty()) authority += ":" + port;
  const std::string base = origin + authority;
  if (!location.empty() && location[0] == '/') return CUrl(base + std::string(location), charset);
  // "?q" keeps the current path and replaces only the query.
  if (!location.empty() && location[0] == '?') return CUrl(base + path + std::string(location), charset);
  const size_t lastSlash = path.rfind('/');
  // Path "/a/b" with "c" gives "/a/c". An empty path has no '/', so the folder is "/".
  const std::string folder = lastSlash == std::string::npos ? std::string("/") : path.substr(0, lastSlash + 1);
  return CUrl(base + folder + std::string(location), charset);
}

}  // namespace corvane
