#pragma once
// A URL split into scheme, host, port, path and query, with the path
// normalised ("." dropped, ".." removes the segment before it). Scripts
// hand us these bytes, so nothing here trusts them: a URL with CR, LF or
// NUL, or with a scheme other than http and https, is refused by the client.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class CUrl {
 public:
  CUrl() = default;
  // charset tells multi-byte characters apart in the path (lead-byte rule).
  explicit CUrl(std::string_view url, int charset = 0);

  // "http://", "https://", ... up to and including "://"; "" without one.
  const std::string& Scheme() const { return scheme; }
  const std::string& Host() const { return host; }
  // The port as written ("" when none).
  const std::string& PortText() const { return port; }
  // The written port read as a number; 0 when empty or not a number.
  int Port() const;
  // The port to connect to: the written one, else 443 for https, else 80.
  int EffectivePort() const;
  const std::string& Path() const { return path; }
  const std::string& Query() const { return query; }
  std::string PathAndQuery() const { return path + query; }
  // "https://" in any letter case.
  bool IsHttps() const;
  // The scheme is http, https or absent (plain http).
  bool HasSupportedScheme() const;
  // Holds a CR, LF or NUL byte anywhere.
  bool HasControlBreak() const { return brokenByControl; }
  // scheme + host + [":" port] + path + query.
  std::string Text() const;
  // host[:port] as a request's Host header carries it (port only when it
  // differs from the scheme's default).
  std::string Authority() const;

  // A Location header resolved against this URL: absolute, scheme-relative
  // ("//host/..."), absolute-path ("/...") or relative to this path's folder.
  CUrl Resolve(std::string_view location) const;

  // Drops "." segments and lets ".." remove the segment before it (nothing
  // at the start); a trailing '/' stays.
  static std::string NormalisePath(std::string_view path, int charset);

 private:
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;
  std::string query;
  int charset = 0;
  bool brokenByControl = false;
};

// True when text holds CR, LF or NUL: such bytes would split a request line
// or a header into two.
bool HasLineBreakOrNul(std::string_view text);

}  // namespace corvane
