// The client against nginx on 127.0.0.1: a body with Content-Length, the
// same body chunked (server-side includes), 204, 302 and a rate-limited
// body that arrives over many frames.
#include <gtest/gtest.h>

#include "net/net_test_support.h"
#include "net/nginx_server.h"

namespace corvane::testing {
namespace {

// Each case is checked end to end: the request must reach kDone, then status, body and the
// transfer-encoding header are compared.
TEST(NginxTest, BodiesEveryWayNginxSendsThem) {
  CNginxServer nginx;
  const int port = nginx.Start();
  ASSERT_NE(port, 0) << "nginx did not start (scripts/install-deps.sh installs it)";
  std::string big;
  // The big body cycles a to z over 300000 bytes, so a lost, repeated or shifted chunk shows as a
  // mismatch; at limit_rate 200k the rated case takes about a second and a half.
  for (int i = 0; i < 300000; ++i) big += static_cast<char>('a' + i % 26);
  nginx.Put("hello.txt", "hello from nginx\n");
  nginx.Put("big.txt", big);
  // An empty encoding means no transfer-encoding header at all. The /moved case expects 200 and
  // hello's body, so the 302 is followed by the client.
  const struct {
    const char* path;
    int status;
    std::string body;
    const char* encoding;
  } cases[] = {
      {"/files/hello.txt", 200, "hello from nginx\n", ""},
      {"/ssi/big.txt", 200, big, "chunked"},
      {"/empty", 204, "", ""},
      {"/moved", 200, "hello from nginx\n", ""},
      {"/rated/big.txt", 200, big, ""},
      {"/files/missing", 404, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CHttpSocket request(MakeSystemNetServices());
    request.Get(CUrl(nginx.Url(c.path)));
    ASSERT_EQ(PumpToEnd(request), CHttpSocket::EProgress::kDone) << request.ErrorPosition();
    EXPECT_EQ(request.Status(), c.status);
    // The 404 page's body is nginx's own, so only its status is checked; on mismatch, only the
    // body size is printed.
    if (c.status != 404) EXPECT_TRUE(request.Body() == c.body) << request.Body().size();
    auto te = request.ResponseHeaders().find("transfer-encoding");
    // A missing header compares as the empty string.
    EXPECT_EQ(te == request.ResponseHeaders().end() ? std::string() : te->second, c.encoding);
  }
}

}  // namespace
}  // namespace corvane::testing
