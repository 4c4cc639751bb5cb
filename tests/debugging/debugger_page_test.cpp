// The debugger page in headless Chromium, driven through the DevTools
// protocol by debugger_page_check.py. A screenshot of the page is kept as
// build/test-artefacts/debugger-page.png.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "debugging/debug_test_support.h"
#include "graphics/pixel_format.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/test_program.h"

namespace corvane::testing {
namespace {

TEST(DebuggerPageTest, ShowsAndChangesTheRunningGame) {
  // The shell prints the found path with a trailing line feed, which is stripped so the path can
  // be passed on as a single argument; without Chromium the test is skipped rather than failed.
  std::string chromium = Output("command -v chromium || command -v chromium-browser");
  while (!chromium.empty() && chromium.back() == '\n') chromium.pop_back();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";

  CTempFolder game;
  const uint16_t port = TestPort(9);
  game.Write("system.ini",
             "[WINDOWS]\nWIDTH=160\nHEIGHT=120\nCHARSET=UTF-8\nDEBUG_SERVER=" + std::to_string(port) + "\n");
  WriteTestPicture(game, "box.png", 40, 30, kPixelFormatRgb, 3);
  // The game shows the picture in a layer inside a group, each moved by its own offset, then waits
  // in a loop until t.quit is 1 and jumps to the end so the program can finish.
  game.Write("main.iet",
             "[var name=shown data=visible]\n"
             "[lyc id=group.box file=box]\n"
             "[lyprop id=group.box left=10 top=6]\n"
             "[lyprop id=group left=5 top=4]\n"
             "[flip]\n"
             "*loop\n"
             "[wait time=20]\n"
             "[if estimate=\"$t.quit==1\"]\n"
             "[jump label=end]\n"
             "[/if]\n"
             "[jump label=loop]\n"
             "*end\n");
  pid_t pid = StartProgram({CORVANE_BINARY, "-headless", "-game", game.Path()});
  ASSERT_NE(pid, 0);
  // Polls every 10 ms, up to 1000 times, until the program's debug server accepts a connection.
  for (int i = 0; i < 1000 && !Connects(port); ++i) usleep(10000);
  ASSERT_TRUE(Connects(port));

  // The screenshot lands in test-artefacts beside the program binary.
  const std::string screenshot =
      (std::filesystem::path(CORVANE_BINARY).parent_path() / "test-artefacts" / "debugger-page.png").string();
  // Standard error is merged into the report and the script's exit status is appended as
  // "status=N", so a failing check shows both its messages and its code.
  const std::string report = Output("python3 " CORVANE_SOURCE_DIR "/tests/debugging/debugger_page_check.py " +
                                    chromium + " " + std::to_string(port) + " " + screenshot + " 2>&1; echo status=$?");
  EXPECT_NE(report.find("status=0"), std::string::npos) << report;
  EXPECT_TRUE(std::filesystem::exists(screenshot));

  // Posted Lua sets t.quit to 1, which lets the game leave its loop; the program must then exit
  // with status 0 within the limit.
  Output("curl -s --data-binary 'function q(e) e:tag({\"var\", name=\"t.quit\", data=\"1\"}) end' "
         "http://127.0.0.1:" + std::to_string(port) + "/lua/q");
  EXPECT_EQ(WaitForProgramWithin(pid, 20000), 0);
}

}  // namespace
}  // namespace corvane::testing
