// The response parser over a table of answers, each fed whole, split in two
// at every byte boundary, and one byte at a time: the outcome must never
// depend on how the bytes arrive. Expected bodies and codes are worked out
// by hand from the answer text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http_response_parser.h"

namespace corvane {
namespace {

struct Answer {
  const char* name;
  std::string bytes;
  bool closeAfter;       // the peer closes once all bytes are sent
  bool headRequest;
  int expectedError;     // 0: complete
  int expectedStatus;
  std::string expectedBody;
};

struct Outcome {
  bool complete = false;
  int error = 0;
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;
};

Outcome ParseAnswer(const Answer& a, const std::vector<size_t>& cuts) {
  Outcome out;
  CHttpResponseParser parser(
      [&](const char* d, size_t n) {
        out.body.append(d, n);
        return false;
      },
      a.headRequest);
  size_t from = 0;
  for (size_t cut : cuts) {
    parser.Feed(a.bytes.data() + from, cut - from);
    from = cut;
  }
  parser.Feed(a.bytes.data() + from, a.bytes.size() - from);
  if (a.closeAfter) parser.PeerClosed();
  out.complete = parser.IsComplete();
  out.error = parser.Error();
  out.status = parser.Status();
  out.headers = parser.Headers();
  return out;
}

const std::vector<Answer>& Answers() {
  static const std::vector<Answer> answers = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, false, 0, 200, "hello"},
      // "A response header Content-Length: 0 completes with an empty body."
      {"length zero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, false, 0, 200, ""},
      // "A chunked body 4 CR LF Wiki CR LF 0 CR LF CR LF yields Wiki."
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n0\r\n\r\n", false, false, 0, 200,
       "Wiki"},
      {"chunked extensions and trailers",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
       "4;name=value\r\nWiki\r\nA ; x\r\n0123456789\r\n0;last\r\nExpires: never\r\nX-T: 1\r\n\r\n",
       false, false, 0, 200, "Wiki0123456789"},
      {"chunked upper-case hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nB\r\nhello world\r\n0\r\n\r\n",
       false, false, 0, 200, "hello world"},
      // "a body without length or chunking is read until the peer closes"
      {"until close", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nall of it", true, false, 0, 200, "all of it"},
      {"until close empty", "HTTP/1.0 200 OK\r\n\r\n", true, false, 0, 200, ""},
      // "204, 304 and HEAD-like empty answers complete with an empty body"
      {"204", "HTTP/1.1 204 No Content\r\n\r\n", false, false, 0, 204, ""},
      {"304 with length", "HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\n", false, false, 0, 304, ""},
      {"head", "HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n", false, true, 0, 200, ""},
      {"interim 100", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", false, false, 0,
       201, "ok"},
      {"folded header", "HTTP/1.1 200 OK\r\nX-A: one\r\n  two\r\n\tthree\r\nContent-Length: 1\r\n\r\nz", false, false, 0,
       200, "z"},
      {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nab", false, false, 0, 200,
       "ab"},
      {"status without reason", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", false, false, 0, 404, ""},
      {"bytes after the end are not the body", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabEXTRA", false, false, 0,
       200, "ab"},
      // Failures, each at its position.
      // "an early close before Content-Length bytes is a failure"
      {"cut body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", true, false, kParsePeerClosedEarly, 200,
       "short"},
      {"cut head", "HTTP/1.1 200 OK\r\nContent-Le", true, false, kParsePeerClosedEarly, 0, ""},
      {"cut chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", true, false, kParsePeerClosedEarly,
       200, "ab"},
      {"cut before trailers end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n", true, false,
       kParsePeerClosedEarly, 200, ""},
      {"status line not HTTP", "ICY 200 OK\r\n\r\n", false, false, kParseStatusLine, 0, ""},
      {"status code not digits", "HTTP/1.1 2x0 OK\r\n\r\n", false, false, kParseStatusLine, 0, ""},
      {"bare LF in status line", "HTTP/1.1 200 OK\nX: y\r\n\r\n", false, false, kParseStatusLine, 0, ""},
      {"header without name", "HTTP/1.1 200 OK\r\n: v\r\n\r\n", false, false, kParseHeaderName, 200, ""},
      {"header without colon", "HTTP/1.1 200 OK\r\nNoColon\r\n\r\n", false, false, kParseHeaderName, 200, ""},
      {"fold with nothing before", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", false, false, kParseHeaderName, 200, ""},
      {"bare CR in header", "HTTP/1.1 200 OK\r\nX: a\rb\r\n\r\n", false, false, kParseHeaderLine, 200, ""},
      {"other transfer encoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nxx", false, false,
       kParseTransferEncoding, 200, ""},
      {"different lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false, false,
       kParseContentLength, 200, ""},
      {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, false, kParseContentLength, 200,
       ""},
      {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, false,
       kParseChunkFraming, 200, ""},
      {"chunk without CR LF after", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabXY0\r\n\r\n", false,
       false, kParseChunkFraming, 200, "ab"},
      {"chunk size overflows", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\n", false,
       false, kParseChunkFraming, 200, ""},
  };
  return answers;
}

void Check(const Answer& a, const Outcome& o) {
  if (a.expectedError == 0) {
    EXPECT_TRUE(o.complete);
    EXPECT_EQ(o.error, 0);
  } else {
    EXPECT_FALSE(o.complete);
    EXPECT_EQ(o.error, a.expectedError);
  }
  EXPECT_EQ(o.status, a.expectedStatus);
  EXPECT_EQ(o.body, a.expectedBody);
}

TEST(HttpResponseParserTest, EveryAnswerWholeAndAtEveryByteBoundary) {
  for (const Answer& a : Answers()) {
    SCOPED_TRACE(a.name);
    Check(a, ParseAnswer(a, {}));
    for (size_t cut = 1; cut < a.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      Check(a, ParseAnswer(a, {cut}));
    }
    std::vector<size_t> every;
    for (size_t i = 1; i < a.bytes.size(); ++i) every.push_back(i);
    Check(a, ParseAnswer(a, every));
  }
}

TEST(HttpResponseParserTest, HeadersAreStoredInLowerCase) {
  const Answer a{"h",
                 "HTTP/1.1 302 Found\r\nLOCATION: /next\r\nX-A: one\r\n  two\r\nSet-Cookie: a=1\r\n"
                 "set-cookie: b=2\r\nContent-Length: 0\r\n\r\n",
                 false, false, 0, 302, ""};
  const Outcome o = ParseAnswer(a, {});
  // "Header names are matched case-insensitively because they are stored
  // in lower case."
  EXPECT_EQ(o.headers.at("location"), "/next");
  // "a line that begins with a blank or tab continues the previous header's value"
  EXPECT_EQ(o.headers.at("x-a"), "one two");
  // "a repeated name appends its value to the earlier one"
  EXPECT_EQ(o.headers.at("set-cookie"), "a=1, b=2");
}

TEST(HttpResponseParserTest, AHugeHeadIsRefused) {
  CHttpResponseParser parser;
  std::string head = "HTTP/1.1 200 OK\r\n";
  while (head.size() <= CHttpResponseParser::kMaxHeadBytes) head += "X-Pad: " + std::string(100, 'p') + "\r\n";
  EXPECT_TRUE(parser.Feed(head));
  EXPECT_EQ(parser.Error(), kParseHeadTooLong);
}

TEST(HttpResponseParserTest, ASinkThatCannotStoreFailsAtTheBodyKind) {
  for (const auto& [bytes, position] : std::vector<std::pair<std::string, int>>{
           {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", kParseStoreKnownLength},
           {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", kParseStoreChunk}}) {
    CHttpResponseParser parser([](const char*, size_t) { return true; });
    EXPECT_TRUE(parser.Feed(bytes));
    EXPECT_EQ(parser.Error(), position);
  }
}

}  // namespace
}  // namespace corvane
