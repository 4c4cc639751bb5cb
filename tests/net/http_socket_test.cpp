// The HTTP client against real peers on 127.0.0.1: Python's http.server
// with a handler of our own (tests/net/peers/http_peer.py), and a raw
// socket server for answers no real server would give.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/peer_process.h"
#include "net/http_peer_suite.h"
#include "net/net_test_support.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// Builds n bytes where byte i is i mod 256, so byte 256 is 0 again; the tests compare bodies from
// the peer's /big/n path and downloaded files against it.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 256);
  return s;
}

class HttpSocketTest : public CHttpPeerSuite {
 protected:
  // Each call makes a fresh client on the system network services, so no state carries over from
  // one request to the next; port comes from the suite.
  std::unique_ptr<CHttpSocket> Request() { return std::make_unique<CHttpSocket>(MakeSystemNetServices()); }
};

TEST_F(HttpSocketTest, GetsABodyWithTheRequestLinesInOrder) {
  auto request = Request();
  // Get returns false when the request starts; refused requests return true. The path
  // "/a/../hello" must go out as "/hello", so dot segments are removed before the request line is
  // written.
  ASSERT_FALSE(request->Get(CUrl(LocalUrl(port, "/a/../hello"))));
  ASSERT_EQ(PumpToEnd(*request), CHttpSocket::EProgress::kDone);
  EXPECT_EQ(request->Status(), 200);
  EXPECT_EQ(request->Body(), "hello world");
  // A GET has "no Content-Length line and no body"; the lines come in the
  // order of the request table.
  EXPECT_EQ(request->RequestBytes(), "GET /hello HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                         "\r\nUser-Agent: CHttpSocket/1.0 (POSIX) Corvane Framework\r\n"
                                         "Connection: Keep-Alive\r\nCache-Control: no-cache\r\n\r\n");
}

// A chain of five redirects still completes, but a sixth, or a loop, fails with
// kHttpTooManyRedirects once five have been counted; a refused scheme fails before any redirect is
// counted.
TEST_F(HttpSocketTest, FollowsUpToFiveRedirectsFromThePump) {
  const struct {
    const char* path;
    bool done;
    int redirects;
    int position;
    const char* body;
  } cases[] = {
      {"/redirect/5", true, 5, 0, "hello world"},
      {"/redirect/6", false, 5, kHttpTooManyRedirects, ""},
      {"/loop", false, 5, kHttpTooManyRedirects, ""},
      // "a relative Location is resolved against the request URL"
      {"/relative/a/b", true, 1, 0, "there"},
      // "schemes other than http and https are refused"
      {"/to-ftp", false, 0, kHttpRedirectRefused, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = Request();
    request->Get(CUrl(LocalUrl(port, c.path)));
    const CHttpSocket::EProgress end = PumpToEnd(*request);
    EXPECT_EQ(end, c.done ? CHttpSocket::EProgress::kDone : CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request->Redirects(), c.redirects);
    EXPECT_EQ(request->ErrorPosition(), c.position);
    if (c.done) EXPECT_EQ(request->Body(), c.body);
    // Redirect failures are reported in the receiving phase because they are decided from an
    // answer that has already arrived.
    if (!c.done) EXPECT_EQ(request->FailedPhase(), CHttpSocket::EPhase::kReceiving);
  }
}

TEST_F(HttpSocketTest, APostIsNeverRedirected) {
  auto request = Request();
  // The arguments are the URL, the body and its Content-Type.
  request->Post(CUrl(LocalUrl(port, "/post-redirect")), "a=1", "application/x-www-form-urlencoded");
  ASSERT_EQ(PumpToEnd(*request), CHttpSocket::EProgress::kDone);
  // "A 302 answer to a POST is returned unchanged, with status 302."
  EXPECT_EQ(request->Status(), 302);
  EXPECT_EQ(request->Body(), "moved");
  EXPECT_EQ(request->Redirects(), 0);
}

TEST_F(HttpSocketTest, ScriptHeadersAreSentDroppedWhenReservedAndNotCarriedToAnotherHost) {
  auto request = Request();
  // The lowercase "host" must still be dropped, so reserved names match without regard to case;
  // Connection: close must not replace the client's own Keep-Alive.
  request->SetHeaders({{"X-Secret", "s1"}, {"host", "evil"}, {"Content-Length", "9"}, {"Connection", "close"},
                       {"Transfer-Encoding", "chunked"}});
  request->Get(CUrl(LocalUrl(port, "/echo-headers")));
  ASSERT_EQ(PumpToEnd(*request), CHttpSocket::EProgress::kDone);
  // The peer echoes each received header as "Name: value" ending in "\n", which is what the
  // searches below rely on.
  const std::string& echoed = request->Body();
  EXPECT_NE(echoed.find("X-Secret: s1\n"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("Host: 127.0.0.1:" + std::to_string(port) + "\n"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("evil"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("Content-Length"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("chunked"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("Connection: Keep-Alive\n"), std::string::npos) << echoed;

  // The redirect goes to "localhost": another host, so the header stays behind.
  auto moved = Request();
  moved->SetHeaders({{"X-Secret", "s1"}});
  moved->Get(CUrl(LocalUrl(port, "/to-host/" + std::to_string(port))));
  ASSERT_EQ(PumpToEnd(*moved), CHttpSocket::EProgress::kDone);
  EXPECT_EQ(moved->Redirects(), 1);
  EXPECT_EQ(moved->Body().find("X-Secret"), std::string::npos) << moved->Body();
  EXPECT_NE(moved->Body().find("Host: localhost:"), std::string::npos) << moved->Body();
}

TEST_F(HttpSocketTest, LineBreaksOrNulInTheUrlOrAHeaderRefuseTheRequest) {
  // Each case carries CR, LF or NUL in the path, a header name or a header value, or uses a
  // non-http scheme; the explicit length 8 keeps the NUL inside "/hello\0x".
  const std::vector<std::pair<std::string, std::map<std::string, std::string>>> cases = {
      {LocalUrl(port, "/hello\r\nX-Injected: 1"), {}},
      {LocalUrl(port, std::string("/hello\0x", 8)), {}},
      {LocalUrl(port, "/hello"), {{"X-A", "v\r\nX-Injected: 1"}}},
      {LocalUrl(port, "/hello"), {{"X-A\n", "v"}}},
      {LocalUrl(port, "/hello"), {{"X-A", std::string("v\0", 2)}}},
      {"ftp://127.0.0.1:" + std::to_string(port) + "/hello", {}},
  };
  for (const auto& [url, headers] : cases) {
    auto request = Request();
    request->SetHeaders(headers);
    // Refusal happens inside Get itself: the error and the kStarting phase are already set, and
    // the next Pump reports kFailed without any network traffic.
    EXPECT_TRUE(request->Get(CUrl(url)));
    EXPECT_EQ(request->ErrorPosition(), kHttpRefusedRequest);
    EXPECT_EQ(request->FailedPhase(), CHttpSocket::EPhase::kStarting);
    EXPECT_EQ(request->Pump(), CHttpSocket::EProgress::kFailed);
  }
}

// A 404 still ends in kDone with its status, so an HTTP error status is not a transport failure;
// 204 and 304 finish with empty bodies even though they send no length.
TEST_F(HttpSocketTest, BodiesFramedEveryWay) {
  const struct {
    const char* path;
    bool done;
    int status;
    int position;
    std::string body;
  } cases[] = {
      {"/nolength", true, 200, 0, "until the end"},
      // "an early close before Content-Length bytes is a failure, not a short body"
      {"/cut", false, 0, kParsePeerClosedEarly, ""},
      {"/status/204", true, 204, 0, ""},
      {"/status/304", true, 304, 0, ""},
      {"/status/404", true, 404, 0, ""},
      {"/slow", true, 200, 0, "slowly..ok"},
      {"/big/1000000", true, 200, 0, Pattern(1000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = Request();
    request->Get(CUrl(LocalUrl(port, c.path)));
    EXPECT_EQ(PumpToEnd(*request), c.done ? CHttpSocket::EProgress::kDone : CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request->ErrorPosition(), c.position);
    if (c.done) {
      EXPECT_EQ(request->Status(), c.status);
      // Compared with == so that a mismatch on the megabyte body prints only its size, not the
      // bytes.
      EXPECT_TRUE(request->Body() == c.body) << request->Body().size();
    }
  }
}

TEST_F(HttpSocketTest, TheMemoryBodyIsCapped) {
  auto request = Request();
  // With the limit at 1000, a 1001-byte body whose length is announced fails with
  // kParseStoreKnownLength; the default limit is 256 MiB, that is 268435456 bytes.
  request->SetMaxBodyInMemory(1000);
  request->Get(CUrl(LocalUrl(port, "/big/1001")));
  EXPECT_EQ(PumpToEnd(*request), CHttpSocket::EProgress::kFailed);
  EXPECT_EQ(request->ErrorPosition(), kParseStoreKnownLength);
  EXPECT_EQ(CHttpSocket::kMaxBodyInMemory, 256ull * 1024 * 1024);
}

TEST_F(HttpSocketTest, DownloadsGoThroughATemporaryFileAndACutOneKeepsTheOldFile) {
  CTempFolder folder;
  const fs::path target = fs::path(folder.Path()) / "got.bin";
  {
    auto request = Request();
    // With a download file set, the body goes to disk and Body() stays empty.
    request->SetDownloadFile(target.string());
    request->Get(CUrl(LocalUrl(port, "/big/300000")));
    ASSERT_EQ(PumpToEnd(*request), CHttpSocket::EProgress::kDone);
    EXPECT_TRUE(request->Body().empty());
    EXPECT_TRUE(ReadFile(target) == Pattern(300000));
  }
  {
    auto request = Request();
    request->SetDownloadFile(target.string());
    // A cut transfer to the same target fails and leaves the 300000 bytes of the earlier download
    // untouched.
    request->Get(CUrl(LocalUrl(port, "/cut")));
    EXPECT_EQ(PumpToEnd(*request), CHttpSocket::EProgress::kFailed);
    EXPECT_TRUE(ReadFile(target) == Pattern(300000));
  }
  {
    // "a download file was requested but no body byte was ever written"
    auto request = Request();
    request->SetDownloadFile((fs::path(folder.Path()) / "empty.bin").string());
    // A 200 answer with no body bytes fails with kHttpDownloadEmpty when a download file was asked
    // for.
    request->Get(CUrl(LocalUrl(port, "/status/200")));
    EXPECT_EQ(PumpToEnd(*request), CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request->ErrorPosition(), kHttpDownloadEmpty);
  }
  // No temporary file is left behind.
  std::vector<std::string> names;
  // Only got.bin may remain: neither empty.bin nor any temporary file from the three downloads.
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"got.bin"});
}

// Never answers: the lookup of a name that hangs.
class CHangingResolver : public IResolver {
 public:
  class CJob : public IResolveJob {
   public:
    // The lookup job never finishes and never fills in addresses or an error.
    EState Poll(std::vector<CSocketAddress>&, int&) override { return EState::kPending; }
  };
  std::shared_ptr<IResolveJob> Start(const std::string&, int) override { return std::make_shared<CJob>(); }
};

TEST_F(HttpSocketTest, TimeOutsRunOnTheClockTheClientIsGiven) {
  // The manual clock only moves when Advance is called, and both blocks share it, so the second
  // block starts with 10000 ms already on it.
  auto clock = std::make_shared<CManualClock>();
  {
    // A lookup that never ends fails at the connect time-out.
    CNetServices services = MakeSystemNetServices();
    services.clock = clock;
    services.resolver = std::make_shared<CHangingResolver>();
    CHttpSocket request(services);
    request.SetTimeouts(10000, 30000);
    request.Get(CUrl("http://hangs.example/x"));
    // The first argument to SetTimeouts governs the lookup: after 9999 ms the request still runs,
    // and exactly 10000 ms fails it with kHttpConnectTimeout.
    EXPECT_EQ(request.Pump(), CHttpSocket::EProgress::kRunning);
    clock->Advance(9999);
    EXPECT_EQ(request.Pump(), CHttpSocket::EProgress::kRunning);
    clock->Advance(1);
    EXPECT_EQ(request.Pump(), CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request.ErrorPosition(), kHttpConnectTimeout);
  }
  {
    // A silent peer fails at the total time-out while receiving.
    CNetServices services = MakeSystemNetServices();
    services.clock = clock;
    CHttpSocket request(services);
    request.SetTimeouts(10000, 30000);
    request.Get(CUrl(LocalUrl(port, "/silent")));
    // Real time is waited out here, up to 5000 pumps 1 ms apart, until the whole request has been
    // sent; the manual clock stands still meanwhile, so no time-out can fire during the wait.
    for (int i = 0; i < 5000 && request.PendingBytes() > 0; ++i) {
      request.Pump();
      usleep(1000);
    }
    ASSERT_EQ(request.PendingBytes(), 0u);
    EXPECT_EQ(request.Pump(), CHttpSocket::EProgress::kRunning);
    // Advancing 30000 ms past a fully sent request with no answer fails it with
    // kHttpReceiveTimeout in the receiving phase.
    clock->Advance(30000);
    EXPECT_EQ(request.Pump(), CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request.ErrorPosition(), kHttpReceiveTimeout);
    EXPECT_EQ(request.FailedPhase(), CHttpSocket::EPhase::kReceiving);
  }
}

// Hands out the addresses of two lookups, one after the other.
class CTwoAddressResolver : public IResolver {
 public:
  CTwoAddressResolver(int first, int second) : first(first), second(second) {}
  std::shared_ptr<IResolveJob> Start(const std::string&, int) override {
    auto system = MakeSystemNetServices().resolver;
    std::vector<CSocketAddress> all, some;
    int error = 0;
    system->Start("127.0.0.1", first)->Poll(all, error);
    system->Start("127.0.0.1", second)->Poll(some, error);
    all.insert(all.end(), some.begin(), some.end());
    class CJob : public IResolveJob {
     public:
      explicit CJob(std::vector<CSocketAddress> a) : a(std::move(a)) {}
      EState Poll(std::vector<CSocketAddress>& out, int&) override {
        out = a;
        return EState::kDone;
      }
      std::vector<CSocketAddress> a;
    };
    return std::make_shared<CJob>(all);
  }
  int first, second;
};

TEST_F(HttpSocketTest, NamesAndConnectionsFailWithTheirPositionsAndEveryAddressIsTried) {
  {
    CNetServices services = MakeSystemNetServices();
    // An empty map leaves every name to the system resolver, and a .invalid name is not expected
    // to resolve, so the failure is kHttpResolve while starting.
    services.resolver = std::make_shared<CMappedResolver>(std::map<std::string, std::string>{}, services.resolver);
    CHttpSocket request(services);
    request.Get(CUrl("http://no-such-host.invalid/x"));
    EXPECT_EQ(PumpToEnd(request), CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request.ErrorPosition(), kHttpResolve);
    EXPECT_EQ(request.FailedPhase(), CHttpSocket::EPhase::kStarting);
  }
  {
    // "A URL without a '/' after the host yields an empty host, so
    // connecting fails with code 111."
    auto request = Request();
    // Get returns true here because the empty host is refused at once, during the call itself.
    EXPECT_TRUE(request->Get(CUrl("http://127.0.0.1")));
    EXPECT_EQ(request->ErrorPosition(), kHttpResolve);
  }
  // The port is expected to refuse connections, giving ECONNREFUSED in the sending phase.
  const int closed = UnusedLoopbackPort();
  {
    auto request = Request();
    request->Get(CUrl(LocalUrl(closed, "/x")));
    EXPECT_EQ(PumpToEnd(*request), CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request->ErrorPosition(), kHttpConnecting);
    EXPECT_EQ(request->SystemError(), ECONNREFUSED);
    EXPECT_EQ(request->FailedPhase(), CHttpSocket::EPhase::kSending);
  }
  {
    CNetServices services = MakeSystemNetServices();
    // The closed port is listed first, so success here shows that the client moves on to the next
    // address after a refused connect.
    services.resolver = std::make_shared<CTwoAddressResolver>(closed, port);
    CHttpSocket request(services);
    request.Get(CUrl("http://two.example/hello"));
    EXPECT_EQ(PumpToEnd(request), CHttpSocket::EProgress::kDone);
    EXPECT_EQ(request.Body(), "hello world");
  }
}

TEST_F(HttpSocketTest, CancelEndsTheRequestAtOnce) {
  auto request = Request();
  request->Get(CUrl(LocalUrl(port, "/silent")));
  // One pump is enough to get the request under way before Cancel is called.
  request->Pump();
  request->Cancel();
  // Cancel takes effect at once, without another Pump, and any later Pump reports kFailed.
  EXPECT_FALSE(request->Running());
  EXPECT_EQ(request->Pump(), CHttpSocket::EProgress::kFailed);
}

TEST(HttpRawPeerTest, MalformedAnswersFailAtTheirPositions) {
  const struct {
    const char* answer;
    int position;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", kParseContentLength},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nabc", kParseTransferEncoding},
      {"HTTP/1.1 200 OK\r\n: nameless\r\n\r\n", kParseHeaderName},
      {"garbage\r\n\r\n", kParseStatusLine},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n", kParseChunkFraming},
      {"HTTP/1.1 200 OK\r\nContent-Len", kParsePeerClosedEarly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    CTempFolder folder;
    const std::string file = folder.Path() + "/answer";
    // The temporary stream is flushed and closed at the end of this statement, before the peer is
    // started and reads the file.
    std::ofstream(file, std::ios::binary) << c.answer;
    CPeerProcess raw;
    // The raw peer serves the file's bytes as they stand; Start returns 0 when no port could be
    // obtained.
    const int port = raw.Start({"python3", PeerScript("raw_peer.py"), file});
    ASSERT_NE(port, 0);
    CHttpSocket request(MakeSystemNetServices());
    request.Get(CUrl(LocalUrl(port, "/")));
    EXPECT_EQ(PumpToEnd(request), CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request.ErrorPosition(), c.position);
    EXPECT_EQ(request.FailedPhase(), CHttpSocket::EPhase::kReceiving);
  }
}

}  // namespace
}  // namespace corvane::testing
