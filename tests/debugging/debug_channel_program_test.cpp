// The process channel between the real program and corvane-log, under the
// engine's fixed channel name. Everything that uses that name is in this
// one test, so that tests running side by side never share it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "debugging/debug_test_support.h"
#include "support/temp_folder.h"
#include "support/test_program.h"

namespace corvane::testing {
namespace {

const char* const kMap = "/dev/shm/Corvane_Debug_map";

uint64_t MapInode() {
  struct stat status {};
  return stat(kMap, &status) == 0 ? static_cast<uint64_t>(status.st_ino) : 0;
}

// Waits until the channel's memory exists and is not the one given.
bool WaitForNewChannel(uint64_t old) {
  for (int i = 0; i < 1000; ++i) {
    const uint64_t now = MapInode();
    if (now != 0 && now != old) return true;
    usleep(10000);
  }
  return false;
}

TEST(DebugChannelProgramTest, CorvaneLogPrintsTheGamesLogAndEndsWithIt) {
  CTempFolder folder;
  // A tool that was killed leaves its names behind.
  const uint64_t before = MapInode();
  pid_t killed = StartProgram({CORVANE_LOG_TOOL});
  ASSERT_NE(killed, 0);
  ASSERT_TRUE(WaitForNewChannel(before));
  const uint64_t stale = MapInode();
  kill(killed, SIGKILL);
  WaitForProgram(killed);
  ASSERT_EQ(MapInode(), stale);

  // The next tool replaces them.
  pid_t tool = StartProgram({CORVANE_LOG_TOOL}, {}, folder / "log.txt");
  ASSERT_NE(tool, 0);
  ASSERT_TRUE(WaitForNewChannel(stale));

  // Lines logged in mode 2 before the channel was opened wait for it and
  // go first.
  folder.Write("game/system.ini", "[WINDOWS]\nWIDTH=32\nHEIGHT=24\nCHARSET=UTF-8\nDEBUG_MODE=2\nDEBUG_LEVEL=1\n");
  folder.Write("game/main.iet",
               "[debugprint data=early level=1]\n"
               "[debug mode=2]\n"
               "[debugprint data=first level=1]\n"
               "[debugprint data=二番目 level=1]\n"
               "[wait time=100]\n"
               "[debugprint data=third level=1]\n"
               "[debug mode=1]\n"
               "[debugprint data=console level=1]\n"
               "[debug mode=2]\n"
               "[debugprint data=last level=1]\n");
  EXPECT_EQ(RunProgram({CORVANE_BINARY, "-headless", "-game", folder / "game"}), 0);
  // The tool ends when the game says "EXIT".
  EXPECT_EQ(WaitForProgramWithin(tool, 20000), 0);
  // "A log line written in debug mode 2 reaches the tool as its text with
  // a line feed at the end"; switching to mode 1 and back keeps using the
  // same channel.
  EXPECT_EQ(folder.Read("log.txt"),
            "main.iet(1): debugprint early\n"
            "main.iet(3): debugprint first\n"
            "main.iet(4): debugprint 二番目\n"
            "main.iet(6): debugprint third\n"
            "main.iet(10): debugprint last\n");
  // The tool took its names with it.
  EXPECT_EQ(MapInode(), 0u);

  // "A tool started later is not noticed."
  const uint16_t port = TestPort(5);
  folder.Write("late/system.ini", "[WINDOWS]\nWIDTH=32\nHEIGHT=24\nCHARSET=UTF-8\nDEBUG_LEVEL=1\nDEBUG_SERVER=" +
                                      std::to_string(port) + "\n");
  folder.Write("late/main.iet",
               "[debug mode=2]\n"
               "*loop\n"
               "[debugprint data=unheard level=1]\n"
               "[wait time=20]\n"
               "[if estimate=\"$t.quit==1\"]\n"
               "[jump label=end]\n"
               "[/if]\n"
               "[jump label=loop]\n"
               "*end\n");
  pid_t game = StartProgram({CORVANE_BINARY, "-headless", "-game", folder / "late"});
  ASSERT_NE(game, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  // Any answer comes from a frame after the first, whose blocks opened the
  // channel.
  std::string answer;
  for (int i = 0; i < 1000 && answer.empty(); ++i) {
    answer = Output("curl -s " + url + "/var/t.quit");
    if (answer.empty()) usleep(10000);
  }
  ASSERT_FALSE(answer.empty());
  tool = StartProgram({CORVANE_LOG_TOOL}, {}, folder / "late.txt");
  ASSERT_TRUE(WaitForNewChannel(0));
  Output("curl -s --data-binary 'function q(e) e:tag({\"var\", name=\"t.quit\", data=\"1\"}) end' " + url +
         "/lua/q");
  EXPECT_EQ(WaitForProgramWithin(game, 20000), 0);
  // Nothing came (the game hands its last text and its goodbye over
  // before it ends): the tool runs until it is told to stop.
  EXPECT_EQ(folder.Read("late.txt"), "");
  kill(tool, SIGTERM);
  EXPECT_EQ(WaitForProgramWithin(tool, 20000), 0);
  EXPECT_EQ(MapInode(), 0u);
}

}  // namespace
}  // namespace corvane::testing
