// The request reader and the response format, fed bytes directly: how a
// stream of requests is cut into reads must never change what is answered.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "debugging/http_actor.h"

namespace corvane::testing {
namespace {

// Records each request it is handed and answers with its path.
class CRecordingActor : public CHttpActor {
 public:
  // Built with no socket, so nothing is sent anywhere: responses only pile up in the queued output
  // that the tests read back.
  CRecordingActor() : CHttpActor(debughost::kNoSocket, "127.0.0.1") {}
  std::vector<std::string> calls;

  // Each call is one read as the socket would deliver it.
  void Feed(const std::string& bytes) { OnReceive(bytes.data(), bytes.size()); }

 protected:
  void HandleGet(const std::string& path) override {
    calls.push_back("GET " + path);
    // The body is the path, so each queued response shows which request it answers.
    Respond("200", path, false);
  }
  void HandlePost(const std::string& path, const char* body, size_t length) override {
    // "body is a zero-terminated copy of the request body"
    EXPECT_EQ(body[length], '\0');
    calls.push_back("POST " + path + " " + std::string(body, length));
    Respond("200", path, false);
  }
};

// The status lines of the responses queued, in order.
std::vector<std::string> StatusLines(const std::string& output) {
  std::vector<std::string> lines;
  // Captures the status text between "HTTP/1.1 " and the carriage return, e.g. "404 Not Found".
  std::regex status("HTTP/1\\.1 ([^\\r]*)\\r\\n");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), status); it != std::sregex_iterator(); ++it)
    lines.push_back((*it)[1]);
  return lines;
}

const std::string kGetA = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
// The X-Long header continues on a line that starts with spaces, and the body is exactly the 5
// bytes of "hello".
const std::string kPostB = "POST /b HTTP/1.1\r\nContent-Length: 5\r\nX-Long: one\r\n  two\r\n\r\nhello";
// A lowercase method is still a GET, and the query string stays part of the path.
const std::string kGetC = "get /c?q=1 HTTP/1.1\r\n\r\n";
const std::vector<std::string> kExpected = {"GET /a", "POST /b hello", "GET /c?q=1"};

TEST(HttpActorTest, EverySplitOfARequestPairGivesTheSameAnswersInOrder) {
  const std::string stream = kGetA + kPostB + kGetC;
  // Both cut points run over every position, including 0 and the end, so empty reads and every
  // split into up to three reads are covered.
  for (size_t first = 0; first <= stream.size(); ++first) {
    for (size_t second = first; second <= stream.size(); ++second) {
      CRecordingActor actor;
      actor.Feed(stream.substr(0, first));
      // A request is answered as soon as its last byte has arrived, also
      // when that byte ends a read.
      if (first == kGetA.size()) {
        ASSERT_EQ(actor.calls, std::vector<std::string>{"GET /a"});
      }
      actor.Feed(stream.substr(first, second - first));
      actor.Feed(stream.substr(second));
      ASSERT_EQ(actor.calls, kExpected) << "split at " << first << " and " << second;
      // Three requests give exactly three 200 responses, in the order they were sent.
      ASSERT_EQ(StatusLines(actor.QueuedOutput()), (std::vector<std::string>{"200", "200", "200"}));
    }
  }
}

TEST(HttpActorTest, EachByteAloneGivesTheSameAnswers) {
  CRecordingActor actor;
  // One byte per read, so every boundary falls inside some token.
  for (char c : kGetA + kPostB + kGetC) actor.Feed(std::string(1, c));
  EXPECT_EQ(actor.calls, kExpected);
}

TEST(HttpActorTest, APostSplitOverSeveralReadsIsHandledOnceAfterItsLastByte) {
  CRecordingActor actor;
  // Only 5 of the 10 announced body bytes have arrived, so nothing may be handled yet.
  actor.Feed("POST /lua/f HTTP/1.1\r\nContent-Length: 10\r\n\r\n01234");
  EXPECT_TRUE(actor.calls.empty());
  actor.Feed("567");
  EXPECT_TRUE(actor.calls.empty());
  // "bytes after the body in the same read start the next request"
  actor.Feed("89GET /x HTTP/1.1\r\n\r\n");
  EXPECT_EQ(actor.calls, (std::vector<std::string>{"POST /lua/f 0123456789", "GET /x"}));
}

TEST(HttpActorTest, ResponsesHaveTheFixedFormat) {
  CRecordingActor actor;
  actor.Respond("200", "body", false);
  // The extra headers are given as X-B before X-A but must come out as X-A before X-B.
  actor.Respond("404 Not Found", "", true, {{"X-B", "2"}, {"X-A", "1"}});
  const std::string out = actor.QueuedOutput();
  // "HTTP/1.1 %s\r\nDate: %s, %02d %s %d %d:%02d:%02d GMT\r\nConnection: %s\r\n
  //  Content-Type: text/html\r\nContent-Length: %lu\r\n%s\r\n", the extra
  // headers "in name order".
  const std::string date = "Date: (Sun|Mon|Tue|Wed|Thu|Fri|Sat), [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2} GMT";
  // A false third argument gives "Connection: close" and true gives "Keep-Alive"; Content-Length
  // counts the body bytes, 4 and then 0.
  std::regex expected("HTTP/1\\.1 200\\r\\n" + date +
                      "\\r\\nConnection: close\\r\\nContent-Type: text/html\\r\\nContent-Length: 4\\r\\n\\r\\nbody"
                      "HTTP/1\\.1 404 Not Found\\r\\n" + date +
                      "\\r\\nConnection: Keep-Alive\\r\\nContent-Type: text/html\\r\\nContent-Length: 0\\r\\n"
                      "X-A: 1\\r\\nX-B: 2\\r\\n\\r\\n");
  EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST(HttpActorTest, DatesAreUtcWithTheHourUnpadded) {
  // 1994-11-06 08:49:37 UTC (date -u -d @784111777)
  EXPECT_EQ(HttpDate(784111777), "Sun, 06 Nov 1994 8:49:37");
  // 2000-02-29 23:05:09 UTC
  EXPECT_EQ(HttpDate(951865509), "Tue, 29 Feb 2000 23:05:09");
}

TEST(HttpActorTest, ContentLengthIsDigitsOnlyWithoutOverflow) {
  struct Case {
    const char* text;
    bool fails;
    uint64_t value;
  };
  // Only plain decimal digits pass, with leading zeros allowed; a sign, a space, hex, an empty
  // string or anything one past UINT64_MAX fails.
  const Case cases[] = {{"0", false, 0},        {"17", false, 17},   {"007", false, 7},
                        {"", true, 0},          {"-1", true, 0},     {"+1", true, 0},
                        {"1x", true, 0},        {" 1", true, 0},     {"0x10", true, 0},
                        {"18446744073709551615", false, UINT64_MAX}, {"18446744073709551616", true, 0},
                        {"99999999999999999999999", true, 0}};
  for (const Case& c : cases) {
    uint64_t value = 12345;
    // The function returns true when it fails; the value is checked only on success.
    EXPECT_EQ(ParseContentLength(c.text, value), c.fails) << c.text;
    if (!c.fails) EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(HttpActorTest, RequestsItCannotServeAreRefusedAndEndTheConnection) {
  struct Case {
    std::string request;
    const char* status;
  };
  // Each refusal has its own status: an unknown method, a POST without a length, a malformed or
  // overflowing length, 8388609 bytes (one over 8 MiB), a 16 KiB header, a bare carriage return,
  // and a zero byte in the request line.
  const Case cases[] = {
      {"PUT /x HTTP/1.1\r\n\r\n", "405 Method Not Allowed"},
      {"POST /lua/f HTTP/1.1\r\nHost: x\r\n\r\n", "411 Length Required"},
      {"POST /x HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", "400 Bad Request"},
      {"POST /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "400 Bad Request"},
      {"POST /x HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", "400 Bad Request"},
      {"POST /x HTTP/1.1\r\nContent-Length: 8388609\r\n\r\n", "413 Content Too Large"},
      {"GET /x HTTP/1.1\r\nX: " + std::string(16 * 1024, 'a') + "\r\n\r\n", "431 Request Header Fields Too Large"},
      {"GET /x HTTP/1.1\rX\r\n\r\n", "400 Bad Request"},
      {std::string("GET /x\0 HTTP/1.1\r\n\r\n", 20), "400 Bad Request"},
  };
  for (const Case& c : cases) {
    CRecordingActor actor;
    // A valid GET follows each bad request, and it must not be handled, because the refusal ends
    // the connection and no more input is taken.
    actor.Feed(c.request + kGetA);
    EXPECT_TRUE(actor.calls.empty()) << c.request.substr(0, 40);
    EXPECT_EQ(StatusLines(actor.QueuedOutput()), std::vector<std::string>{c.status}) << c.request.substr(0, 40);
    EXPECT_FALSE(actor.WantsInput());
  }
  // The largest body allowed is read.
  CRecordingActor actor;
  // Exactly 8388608 bytes (8 MiB) is still read in full.
  actor.Feed("POST /big HTTP/1.1\r\nContent-Length: 8388608\r\n\r\n" + std::string(8388608, 'b'));
  ASSERT_EQ(actor.calls.size(), 1u);
  EXPECT_EQ(actor.calls[0].size(), std::string("POST /big ").size() + 8388608);
}

TEST(HttpActorTest, OnlyPagesOfThisServerAreAdmitted) {
  struct Case {
    const char* headers;
    bool admitted;
  };
  const Case cases[] = {
      {"Host: 127.0.0.1:8123\r\n", true},
      {"Host: localhost:8123\r\n", true},
      {"Host: 127.0.0.1:8123\r\nOrigin: http://127.0.0.1:8123\r\n", true},
      {"Host: 127.0.0.1:8123\r\nOrigin: http://localhost:8123\r\n", true},
      {"", false},
      {"Host: evil.example:8123\r\n", false},
      {"Host: 127.0.0.1:8124\r\n", false},
      {"Host: 127.0.0.1\r\n", false},
      {"Host: 127.0.0.1:8123\r\nOrigin: http://evil.example\r\n", false},
      {"Host: 127.0.0.1:8123\r\nOrigin: null\r\n", false},
      {"Host: 127.0.0.1:8123\r\nOrigin: https://127.0.0.1:8123\r\n", false},
      {"Host: 127.0.0.1:8123\r\nOrigin: http://127.0.0.1:8124\r\n", false},
  };
  for (const Case& c : cases) {
    for (const char* method : {"GET", "POST"}) {
      CRecordingActor actor;
      actor.AdmitOnlyLocalPages(8123);
      actor.Feed(std::string(method) + " /lua/f HTTP/1.1\r\n" + c.headers + "Content-Length: 0\r\n\r\n");
      EXPECT_EQ(actor.calls.size(), c.admitted ? 1u : 0u) << method << " " << c.headers;
      if (!c.admitted) EXPECT_EQ(StatusLines(actor.QueuedOutput()), std::vector<std::string>{"403 Forbidden"});
    }
  }
}

TEST(HttpActorTest, TooMuchUnreadOutputEndsTheConnection) {
  CRecordingActor actor;
  // Each body is half the output limit, so the headers of the second response push the queue over
  // it; the connection is then marked for closing and the queued output is dropped.
  const std::string big(CActor::kMaxQueuedOutput / 2, 'x');
  actor.Respond("200", big, false);
  EXPECT_FALSE(actor.WantsClose());
  actor.Respond("200", big, false);
  EXPECT_TRUE(actor.WantsClose());
  EXPECT_FALSE(actor.HasPendingOutput());
}

}  // namespace
}  // namespace corvane::testing
