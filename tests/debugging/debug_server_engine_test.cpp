// The debug server inside the interpreter's frame update, asked over a
// real loopback connection from this test between frames.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "debugging/debug_test_support.h"
#include "debugging/server_socket.h"
#include "engine/engine_fixture.h"

namespace corvane::testing {
namespace {

class DebugServerEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    port = TestPort(3);
    CDynamicVariables::Instance().SetInt("ini.DebugServer", port);
  }

  // Sends the request and runs frames until the answer is complete (the
  // server says how long it is); the answer, "" when none came.
  std::string Ask(const std::string& request) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // The listening socket comes with the first update after a reset.
    for (int i = 0; i < 50 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0; ++i) {
      close(s);
      s = socket(AF_INET, SOCK_STREAM, 0);
      Frame();
    }
    if (send(s, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return "";
    for (int frame = 0; frame < 2000; ++frame) {
      Frame();
      // The debugger shows the last frame drawn.
      engine->Graphics().DrawFrame();
      char buffer[4096];
      ssize_t n;
      while ((n = recv(s, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) answer.append(buffer, static_cast<size_t>(n));
      const size_t headerEnd = answer.find("\r\n\r\n");
      const size_t lengthAt = answer.find("Content-Length: ");
      if (headerEnd != std::string::npos && lengthAt != std::string::npos &&
          answer.size() >= headerEnd + 4 + std::stoul(answer.substr(lengthAt + 16)))
        break;
    }
    close(s);
    return answer;
  }
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }

  uint16_t port = 0;
};

TEST_F(DebugServerEngineTest, AResetRunFromPostedLuaLetsTheAnswerFinish) {
  game.Write("main.iet", "[var name=t.before data=1]\n*loop\n[wait time=10]\n[jump label=loop]\n");
  ASSERT_TRUE(Start());
  Frame();
  CServerSocket* first = engine->DebugServer();
  ASSERT_NE(first, nullptr);
  const std::string body = "function r(e) e:tag(\"reset\") end";
  const std::string answer = Ask("POST /lua/r HTTP/1.1\r\n" + Host() + "Content-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body);
  // Answered by the server the reset dropped, with an empty body.
  EXPECT_EQ(answer.rfind("HTTP/1.1 200\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("Content-Length: 0\r\n\r\n"), std::string::npos) << answer;
  // The reset made a new server on the same port, which answers.
  EXPECT_NE(engine->DebugServer(), nullptr);
  const std::string after = Ask("GET /var/t.before HTTP/1.1\r\n" + Host() + "\r\n");
  // The reset cleared the variables (the boot script sets t.before again
  // once the reset's fade is over).
  EXPECT_EQ(after.substr(after.size() - 13), "\r\n\r\nundefined") << after;
}

TEST_F(DebugServerEngineTest, TheDebuggerPageAndItsDataAreServed) {
  game.Write("main.iet",
             "[lua]\nfunction setup(e) e:tag({\"var\", name=\"shown\", data=\"a\\\\b\\\"c\"}) end\n[/lua]\n"
             "[calllua function=setup]\n*loop\n[wait time=10]\n[jump label=loop]\n");
  ASSERT_TRUE(Start());
  const std::string page = Ask("GET /debugger HTTP/1.1\r\n" + Host() + "\r\n");
  EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
  EXPECT_NE(page.find("<!DOCTYPE html>"), std::string::npos);
  const std::string state = Ask("GET /debugger/state.json HTTP/1.1\r\n" + Host() + "\r\n");
  EXPECT_NE(state.find("Content-Type: application/json\r\n"), std::string::npos);
  // Backslash and double quote escaped as JSON has them.
  EXPECT_NE(state.find("\"shown\":\"a\\\\b\\\"c\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"trace\":[{\"file\":\"main.iet\",\"line\":7}]"), std::string::npos) << state;
  const std::string frame = Ask("GET /debugger/frame.png?t=1 HTTP/1.1\r\n" + Host() + "\r\n");
  EXPECT_NE(frame.find("Content-Type: image/png\r\n"), std::string::npos);
  EXPECT_NE(frame.find("\r\n\r\n\x89PNG\r\n"), std::string::npos);
  // Other paths under /debugger are not the variable listing.
  EXPECT_EQ(Ask("GET /debugger/nothing HTTP/1.1\r\n" + Host() + "\r\n").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
  // Outside /debugger the listing stays what it was.
  const std::string other = Ask("GET /debuggers HTTP/1.1\r\n" + Host() + "\r\n");
  EXPECT_NE(other.find("\n\t\"shown\": \"a\\\\b\"c\""), std::string::npos) << other;
}

}  // namespace
}  // namespace corvane::testing
