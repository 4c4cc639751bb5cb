// CUrl: splitting, path normalisation and the resolution of Location
// headers. Expected values worked out by hand from the URL text.
#include <gtest/gtest.h>

#include "base/charset.h"
#include "net/url.h"

namespace corvane {
namespace {

struct UrlCase {
  const char* url;
  const char* scheme;
  const char* host;
  const char* port;
  const char* path;
  const char* query;
};

TEST(UrlTest, SplitsAndNormalises) {
  const UrlCase cases[] = {
      // "A URL made of the scheme http, a host H, the port 8080 and the text
      // /a/./b/../c?x=1 after the host gives host H, port 8080, path /a/c and
      // query ?x=1."
      {"http://H:8080/a/./b/../c?x=1", "http://", "H", "8080", "/a/c", "?x=1"},
      // "A URL without a '/' after the host yields an empty host"
      {"http://example.com", "http://", "", "", "", ""},
      {"http://example.com?x=1", "http://", "", "", "", ""},
      {"example.com/p", "", "example.com", "", "/p", ""},
      {"https://h/", "https://", "h", "", "/", ""},
      // "a trailing '/' stays"
      {"http://h/a/b/", "http://", "h", "", "/a/b/", ""},
      // ".." at the start has nothing to remove
      {"http://h/../../a", "http://", "h", "", "/a", ""},
      {"http://h/a/..", "http://", "h", "", "/", ""},
      {"http://h/a/.", "http://", "h", "", "/a/", ""},
      {"http://h/a/b/../", "http://", "h", "", "/a/", ""},
      {"http://h/./a", "http://", "h", "", "/a", ""},
      {"http://h/a//b", "http://", "h", "", "/a//b", ""},
      // the query keeps its own slashes and dots
      {"http://h/a/../b?u=/x/../y", "http://", "h", "", "/b", "?u=/x/../y"},
      {"http://h/p?", "http://", "h", "", "/p", "?"},
      {"http://[::1]:81/x", "http://", "::1", "81", "/x", ""},
      {"http://[::1]/x", "http://", "::1", "", "/x", ""},
      {"http://h:/x", "http://", "h", "", "/x", ""},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.url);
    CUrl url(c.url);
    EXPECT_EQ(url.Scheme(), c.scheme);
    EXPECT_EQ(url.Host(), c.host);
    EXPECT_EQ(url.PortText(), c.port);
    EXPECT_EQ(url.Path(), c.path);
    EXPECT_EQ(url.Query(), c.query);
    EXPECT_EQ(url.PathAndQuery(), std::string(c.path) + c.query);
  }
}

TEST(UrlTest, PortsAndSchemes) {
  EXPECT_EQ(CUrl("http://h/").EffectivePort(), 80);
  // "Port 443 is the default for https."
  EXPECT_EQ(CUrl("https://h/").EffectivePort(), 443);
  EXPECT_EQ(CUrl("HTTPS://h/").EffectivePort(), 443);
  EXPECT_EQ(CUrl("https://h:8443/").EffectivePort(), 8443);
  EXPECT_EQ(CUrl("http://h:99999/").Port(), 0);
  EXPECT_EQ(CUrl("http://h:8a/").Port(), 0);
  EXPECT_TRUE(CUrl("http://h/").HasSupportedScheme());
  EXPECT_TRUE(CUrl("h/").HasSupportedScheme());
  EXPECT_FALSE(CUrl("ftp://h/").HasSupportedScheme());
  EXPECT_FALSE(CUrl("file:///etc/passwd").HasSupportedScheme());
  EXPECT_EQ(CUrl("http://h:80/x").Authority(), "h");
  EXPECT_EQ(CUrl("http://h:8080/x").Authority(), "h:8080");
  EXPECT_EQ(CUrl("https://h:443/x").Authority(), "h");
  EXPECT_EQ(CUrl("http://[::1]:81/x").Authority(), "[::1]:81");
}

TEST(UrlTest, ControlBytesAreFound) {
  EXPECT_FALSE(CUrl("http://h/a").HasControlBreak());
  EXPECT_TRUE(CUrl("http://h/a\r\nX: y").HasControlBreak());
  EXPECT_TRUE(CUrl("http://h/a\n").HasControlBreak());
  EXPECT_TRUE(CUrl(std::string_view("http://h/a\0b", 12)).HasControlBreak());
}

TEST(UrlTest, MultiByteCharactersAreNotSplit) {
  // Shift_JIS 0x82 0x2E would be "." if split after the lead byte; as one
  // character it is a segment of its own and survives.
  const std::string path = std::string("http://h/a/\x82\x2E/b");
  EXPECT_EQ(CUrl(path, kCharsetShiftJis).Path(), std::string("/a/\x82\x2E/b"));
}

TEST(UrlTest, ResolvesLocations) {
  const CUrl base("http://h:8080/a/b/c?q=1");
  const struct {
    const char* location;
    const char* expected;
  } cases[] = {
      {"http://other/x", "http://other/x"},
      {"https://other:8443/x?y", "https://other:8443/x?y"},
      {"//other/y", "http://other/y"},
      {"/root", "http://h:8080/root"},
      {"d", "http://h:8080/a/b/d"},
      {"../d", "http://h:8080/a/d"},
      {"./d/", "http://h:8080/a/b/d/"},
      {"?z=2", "http://h:8080/a/b/c?z=2"},
      {"d?x=http://e/f", "http://h:8080/a/b/d?x=http://e/f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(base.Resolve(c.location).Text(), c.expected);
  }
}

}  // namespace
}  // namespace corvane
