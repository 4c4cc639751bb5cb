// The process channel with both of its sides in this process (and, for
// names left behind, in a child that dies without cleaning up). Each test
// has a channel name of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/charset.h"
#include "debugging/debug_host_calls.h"
#include "debugging/process_communication.h"

namespace corvane::testing {
namespace {

std::string ChannelName(const char* test) { return std::string("CorvaneTest_") + test + "_" + std::to_string(getpid()); }

// The creating side as a tool: keeps every message and answers "ok".
class CTool : public CProcessCommunication {
 public:
  CTool(const std::string& name, uint32_t size) : CProcessCommunication(name, size) {}
  std::vector<std::string> received;

 protected:
  void OnRequest(uint8_t* bytes, uint32_t& length) override {
    received.emplace_back(reinterpret_cast<const char*>(bytes), length);
    std::memcpy(bytes, "ok", 2);
    length = 2;
  }
};

class CGame : public CProcessCommunication {
 public:
  explicit CGame(const std::string& name) : CProcessCommunication(name, 0) {}
  std::vector<std::string> replies;

 protected:
  void OnReply(const uint8_t* bytes, uint32_t length) override {
    replies.emplace_back(reinterpret_cast<const char*>(bytes), length);
  }
};

std::string Message(const char* text) { return std::string(text, std::strlen(text) + 1); }

TEST(ProcessCommunicationTest, AMessageIsAnsweredBeforeTheNextIsWritten) {
  const std::string name = ChannelName("answer");
  CTool tool(name, 4096);
  ASSERT_TRUE(tool.IsReady()) << tool.Error();
  CGame game(name);
  ASSERT_TRUE(game.IsReady()) << game.Error();
  // "Three frames that each produce log text while the tool answers only
  // after the third give one message written at once and two queued."
  for (const char* text : {"one\n", "two\n", "three\n"}) {
    EXPECT_FALSE(game.Send(Message(text)));
    EXPECT_FALSE(game.Update());
  }
  EXPECT_TRUE(game.IsAwaitingReply());
  EXPECT_EQ(game.PendingCount(), 2u);
  // A new message waits behind the queued ones, also in a frame where the
  // answer has just come.
  for (int frame = 0; frame < 8; ++frame) {
    tool.Update();
    if (frame == 1) {
      EXPECT_FALSE(game.Send(Message("four\n")));
    }
    game.Update();
  }
  EXPECT_EQ(tool.received, (std::vector<std::string>{Message("one\n"), Message("two\n"), Message("three\n"),
                                                     Message("four\n")}));
  EXPECT_EQ(game.replies, (std::vector<std::string>(4, "ok")));
  EXPECT_FALSE(game.IsAwaitingReply());
}

TEST(ProcessCommunicationTest, ATextLongerThanTheMemoryArrivesInPiecesBetweenCharacters) {
  struct Case {
    int charset;
    std::string text;
    std::vector<std::string> pieces;
  };
  // 8 bytes per message (12 bytes of memory less the length).
  const Case cases[] = {
      // あいう in UTF-8, three bytes each, and the zero byte.
      {kCharsetUtf8, std::string("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", 9) + '\0',
       {"\xE3\x81\x82\xE3\x81\x84", std::string("\xE3\x81\x86", 3) + '\0'}},
      // "a" and あいう in Shift_JIS (82A0 82A2 82A4).
      {kCharsetShiftJis, std::string("a\x82\xa0\x82\xa2\x82\xa4\x82\xa0\x82\xa2", 11) + '\0',
       {"a\x82\xa0\x82\xa2\x82\xa4", std::string("\x82\xa0\x82\xa2", 4) + '\0'}},
      {kCharsetUtf8, std::string("0123456789abcdefgh"), {"01234567", "89abcdef", "gh"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = ChannelName("split") + std::to_string(n++);
    CTool tool(name, 12);
    CGame game(name);
    ASSERT_TRUE(game.IsReady());
    EXPECT_EQ(game.Capacity(), 8u);
    game.SetCharset(c.charset);
    game.Send(c.text);
    for (int frame = 0; frame < 6; ++frame) {
      tool.Update();
      game.Update();
    }
    EXPECT_EQ(tool.received, c.pieces);
  }
}

TEST(ProcessCommunicationTest, ALengthTheMemoryCannotHoldIsDroppedAndAnsweredEmpty) {
  const std::string name = ChannelName("length");
  CTool tool(name, 64);
  std::string error;
  std::unique_ptr<debughost::IChannelObjects> raw = debughost::OpenChannelObjects(name, error);
  ASSERT_TRUE(raw) << error;
  EXPECT_EQ(raw->Size(), 64u);
  // 61 bytes after a 4-byte length do not fit 64 bytes.
  const uint8_t length[4] = {61, 0, 0, 0};
  std::memcpy(raw->Memory(), length, 4);
  raw->Signal(debughost::IChannelObjects::kServer);
  tool.Update();
  EXPECT_TRUE(tool.received.empty());
  EXPECT_TRUE(raw->TryTake(debughost::IChannelObjects::kClient));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->Memory()), 4), std::string(4, '\0'));
  // 60 bytes fit.
  const uint8_t fits[4] = {60, 0, 0, 0};
  std::memcpy(raw->Memory(), fits, 4);
  raw->Signal(debughost::IChannelObjects::kServer);
  tool.Update();
  ASSERT_EQ(tool.received.size(), 1u);
  EXPECT_EQ(tool.received[0].size(), 60u);
}

TEST(ProcessCommunicationTest, QueuedTextBeyondTheLimitIsDroppedOldestFirstWithANotice) {
  const std::string name = ChannelName("limit");
  CTool tool(name, 2u << 20);
  CGame game(name);
  game.SetCharset(kCharsetUtf8);
  const std::string mebibyte(1u << 20, 'x');
  std::vector<std::string> sent;
  for (char c = '1'; c <= '6'; ++c) {
    sent.push_back(c + mebibyte.substr(1));
    game.Send(sent.back());
  }
  // One written, m2 to m5 fill the 4 MiB; m6 pushes m2 out.
  EXPECT_EQ(game.PendingCount(), 5u);
  for (int frame = 0; frame < 16; ++frame) {
    tool.Update();
    game.Update();
  }
  const std::string notice = Message("ログが溜まりすぎたため 1048576 バイトを破棄しました\n");
  EXPECT_EQ(tool.received, (std::vector<std::string>{sent[0], notice, sent[2], sent[3], sent[4], sent[5]}));
}

TEST(ProcessCommunicationTest, WithoutACreatorTheChannelIsNeverReady) {
  CGame game(ChannelName("absent"));
  EXPECT_FALSE(game.IsReady());
  EXPECT_TRUE(game.Send(Message("lost\n")));
  EXPECT_TRUE(game.Update());
  EXPECT_EQ(game.PendingCount(), 0u);
}

TEST(ProcessCommunicationTest, NamesOfACreatorThatDiedAreReplacedButALiveCreatorKeepsItsOwn) {
  const std::string name = ChannelName("stale");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Dies without running any destructor: its names stay behind.
    auto* left = new CProcessCommunication(name, 256);
    _exit(left->IsReady() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(access(("/dev/shm/" + name + "_map").c_str(), F_OK), 0);

  {
    CTool tool(name, 128);
    ASSERT_TRUE(tool.IsReady()) << tool.Error();
    CTool second(name, 128);
    EXPECT_FALSE(second.IsReady());
    CGame game(name);
    ASSERT_TRUE(game.IsReady());
    // The memory is the new one.
    EXPECT_EQ(game.Capacity(), 124u);
    game.Send(Message("hello\n"));
    tool.Update();
    EXPECT_EQ(tool.received, std::vector<std::string>{Message("hello\n")});
  }
  // The creator removes its names when it ends.
  for (const char* suffix : {"_map", "_server", "_client"}) {
    const std::string file = "/dev/shm/" + std::string(suffix == std::string("_map") ? "" : "sem.") + name + suffix;
    EXPECT_NE(access(file.c_str(), F_OK), 0) << file;
  }
}

}  // namespace
}  // namespace corvane::testing
