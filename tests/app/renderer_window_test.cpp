// The real program in a window on a private X server: the window is made for
// the renderer that will draw in it. The software renderer never loads the
// OpenGL stack, and without a renderer named, an OpenGL driver that draws on
// the CPU gives way to the software renderer, with a line in the log.
#include <gtest/gtest.h>

#ifdef CORVANE_HAVE_SDL_BACKEND

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_folder.h"
#include "support/test_program.h"
#include "support/xvfb_server.h"

namespace corvane::testing {
namespace {

class RendererWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<CXvfbServer>(640, 480);
    if (server->Display().empty()) GTEST_SKIP() << "no Xvfb";
    folder.Write("game/system.ini",
                 "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=UTF-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
    folder.Write("game/main.iet", "[wait time=100000]\n");
  }

  // Starts the program on the private display; the log goes to log.txt.
  pid_t Start(std::vector<std::string> options, const std::string& frames) {
    std::filesystem::remove(folder / "log.txt");
    std::vector<std::string> args = {CORVANE_BINARY, "-game", folder / "game", "-savedir", folder / "save",
                                     "-log", folder / "log.txt", "-frames", frames};
    args.insert(args.end(), options.begin(), options.end());
    return StartProgram(std::move(args), {{"DISPLAY", server->Display()}, {"SDL_VIDEODRIVER", "x11"},
                                          {"HOME", folder.Path()}});
  }
  // Runs it to the end and returns the log.
  std::string Run(std::vector<std::string> options) {
    if (WaitForProgram(Start(std::move(options), "3")) != 0) return "";
    return folder.Read("log.txt");
  }

  CTempFolder folder;
  std::unique_ptr<CXvfbServer> server;
};

// The renderer the start-up line names.
std::string ActiveRenderer(const std::string& log) {
  size_t at = log.find("start-up:");
  if (at == std::string::npos) return "";
  size_t name = log.find("renderer ", at);
  if (name == std::string::npos) return "";
  name += 9;
  return log.substr(name, log.find(' ', name) - name);
}

TEST_F(RendererWindowTest, SoftwareWindowNeverLoadsTheGlStack) {
  pid_t pid = Start({"-renderer", "software"}, "600");
  ASSERT_GT(pid, 0);
  std::string maps;
  for (int i = 0; i < 500 && ActiveRenderer(folder.Read("log.txt")).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The first frame is on screen: the window and its surface exist.
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  maps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForProgram(pid), 0);
  EXPECT_EQ(ActiveRenderer(folder.Read("log.txt")), "software");
  ASSERT_FALSE(maps.empty());
  for (const char* library : {"libGL.so", "libGLX", "libEGL", "_dri.so", "libLLVM"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
}

TEST_F(RendererWindowTest, CpuGlDriverGivesWayUnlessGlIsNamed) {
  const std::string named = Run({"-renderer", "gl"});
  ASSERT_FALSE(named.empty());
  if (ActiveRenderer(named) != "gl") GTEST_SKIP() << "no OpenGL 3.3 on this X server";
  EXPECT_EQ(named.find("renderer: "), std::string::npos);

  // A private Xvfb only has Mesa's CPU drivers.
  const std::string chosen = Run({});
  EXPECT_EQ(ActiveRenderer(chosen), "software");
  EXPECT_NE(chosen.find("renderer: software (the OpenGL driver \""), std::string::npos) << chosen;
  EXPECT_NE(chosen.find("draws on the CPU"), std::string::npos);

  // RENDERER=gl in system.ini names it too.
  folder.Write("game/system.ini",
               "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=UTF-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\nRENDERER=gl\n");
  EXPECT_EQ(ActiveRenderer(Run({})), "gl");
}

}  // namespace
}  // namespace corvane::testing

#endif
