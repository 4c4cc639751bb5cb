// The debug server of the real program on the loopback address, asked by
// curl, by Python's http.client and by Node's fetch.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "debugging/debug_test_support.h"
#include "support/temp_folder.h"
#include "support/test_program.h"

namespace corvane::testing {
namespace {

const std::string kHere = CORVANE_SOURCE_DIR "/tests/debugging";

struct CAnswer {
  int status = 0;
  std::string body;
  bool operator==(const CAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CAnswer& a) { return out << a.status << " [" << a.body << "]"; }

// The clients print the status, the length and the body of each answer on
// lines of their own.
std::vector<CAnswer> ParseAnswers(const std::string& text) {
  std::vector<CAnswer> answers;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    CAnswer a;
    a.status = std::atoi(text.substr(at, end - at).c_str());
    size_t lengthEnd = text.find('\n', end + 1);
    if (lengthEnd == std::string::npos) break;
    const size_t length = std::strtoul(text.substr(end + 1, lengthEnd - end - 1).c_str(), nullptr, 10);
    a.body = text.substr(lengthEnd + 1, length);
    answers.push_back(a);
    at = lengthEnd + 1 + length + 1;
  }
  return answers;
}

// A game that sets a few variables, then waits in a subroutine until
// t.quit is 1.
void WriteServerGame(const CTempFolder& game, uint16_t port) {
  game.Write("system.ini", "[WINDOWS]\nWIDTH=32\nHEIGHT=24\nCHARSET=UTF-8\nDEBUG_SERVER=" + std::to_string(port) + "\n");
  game.Write("main.iet",
             "[lua]\n"
             "function setup(e) e:tag({\"var\", name=\"odd\", data=\"a\\\\b\\nc\\\"d\"}) end\n"
             "[/lua]\n"
             "[calllua function=setup]\n"
             "[var name=g.score data=10]\n"
             "[call file=sub.iet label=loop]\n"
             "[var name=back data=1]\n");
  game.Write("sub.iet",
             "*loop\n"
             "[wait time=20]\n"
             "[if estimate=\"$t.quit==1\"]\n"
             "[return]\n"
             "[/if]\n"
             "[jump label=loop]\n");
}

std::vector<CAnswer> ExpectedAnswers(const std::string& name, bool foreignHost) {
  std::vector<CAnswer> expected = {
      // "A GET request for the path /var/g.score, with g.score holding 10,
      // is answered with status 200 and the body 10; for a name that is
      // not stored the body is "undefined"."
      {200, "10"},
      {200, "undefined"},
      // The listing, by hand: the backslash doubled, the line feed written
      // as backslash-n, the double quote left as it is; names in byte order.
      {200, ""},
      // The current position is the block after the wait (line 3 of
      // sub.iet); the call-stack entry the block after the call (line 7).
      {200, "sub.iet(3): \nmain.iet(7): \n"},
      // "f is called with the CLua object as its only argument and the
      // reply body is empty"
      {200, ""},
      {200, name},
      // "a body with a Lua syntax error answers the error message and f is
      // not called" (the message as Lua 5.1 words it for this chunk name)
      {200, "debug server:1: unexpected symbol near 'end'"},
      {200, "undefined"},
      // A foreign page may not post: refused, nothing run.
      {403, ""},
      {200, "undefined"},
  };
  if (foreignHost) expected.push_back({403, ""});
  return expected;
}

class DebugServerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = TestPort(1);
    WriteServerGame(game, port);
    pid = StartProgram({CORVANE_BINARY, "-headless", "-game", game.Path(), "-dumpvars", game / "vars.txt"});
    ASSERT_NE(pid, 0);
    for (int i = 0; i < 1000 && !Connects(port); ++i) usleep(10000);
    ASSERT_TRUE(Connects(port));
  }
  void TearDown() override {
    if (pid > 0) WaitForProgramWithin(pid, 100);
  }
  void Check(const std::string& name, const std::string& command, bool foreignHost) {
    std::vector<CAnswer> answers = ParseAnswers(Output(command));
    std::vector<CAnswer> expected = ExpectedAnswers(name, foreignHost);
    ASSERT_EQ(answers.size(), expected.size()) << name;
    // The listing is checked on its own: it holds engine-set variables too.
    const std::string listing = answers[2].body;
    EXPECT_EQ(listing.substr(0, 2), "{\n") << name;
    EXPECT_NE(listing.find("\n\t\"g.score\": \"10\",\n\t\"odd\": \"a\\\\b\\nc\"d\",\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.substr(listing.size() - 4), "\"\n}\n") << name;
    answers[2].body.clear();
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(answers[i], expected[i]) << name << " request " << i;
  }
  std::string Quit() {
    return Output("curl -s --data-binary 'function q(e) e:tag({\"var\", name=\"t.quit\", data=\"1\"}) end' "
                  "http://127.0.0.1:" + std::to_string(port) + "/lua/q");
  }

  CTempFolder game;
  uint16_t port = 0;
  pid_t pid = 0;
};

TEST_F(DebugServerProgramTest, CurlPythonAndNodeGetTheSameAnswers) {
  ASSERT_TRUE(Have("curl"));
  Check("curl", "sh " + kHere + "/debug_server_client.sh " + std::to_string(port) + " curl", true);
  Check("python", "python3 " + kHere + "/debug_server_client.py " + std::to_string(port) + " python", true);
  if (Have("node"))
    Check("node", "node " + kHere + "/debug_server_client.mjs " + std::to_string(port) + " node 2>/dev/null", false);
  else
    ADD_FAILURE() << "node is missing (scripts/install-deps.sh installs it)";

  // The variable set by posted Lua is in the game at its end too.
  EXPECT_EQ(Quit(), "");
  ASSERT_EQ(WaitForProgramWithin(pid, 20000), 0);
  pid = 0;
  const std::string vars = game.Read("vars.txt");
  for (const char* line : {"g.posted_curl=curl\n", "g.posted_python=python\n", "g.posted_node=node\n", "back=1\n"})
    EXPECT_NE(vars.find(line), std::string::npos) << line << vars;
  EXPECT_EQ(vars.find("g.evil"), std::string::npos);
  EXPECT_EQ(vars.find("g.syntax"), std::string::npos);
}

TEST_F(DebugServerProgramTest, PipelinedRequestsAreAnsweredInOrderOnOneConnection) {
  // Two requests in one write; python answers with both responses read
  // from the same socket.
  const std::string script =
      "import socket,sys\n"
      "s=socket.create_connection(('127.0.0.1'," + std::to_string(port) + "))\n"
      "h='Host: 127.0.0.1:" + std::to_string(port) + "\\r\\n'\n"
      "s.sendall(('GET /var/g.score HTTP/1.1\\r\\n'+h+'\\r\\nGET /var/back HTTP/1.1\\r\\n'+h+'\\r\\n').encode())\n"
      "data=b''\n"
      "while data.count(b'HTTP/1.1')<2 or not data.endswith(b'undefined'):\n"
      "  chunk=s.recv(4096)\n"
      "  if not chunk: break\n"
      "  data+=chunk\n"
      "sys.stdout.write(data.decode())\n";
  game.Write("pipeline.py", script);
  const std::string out = Output("timeout 20 python3 " + game / "pipeline.py");
  const size_t first = out.find("\r\n\r\n10");
  const size_t second = out.find("\r\n\r\nundefined");
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_NE(second, std::string::npos) << out;
  EXPECT_LT(first, second);
  EXPECT_EQ(Quit(), "");
}

}  // namespace
}  // namespace corvane::testing
