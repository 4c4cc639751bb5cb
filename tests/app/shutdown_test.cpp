// Ending the real program from outside: SIGTERM goes through the same destroy
// path as the close button, so the closing save is written and the exit is clean.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/temp_folder.h"

extern char** environ;

namespace corvane::testing {
namespace {

TEST(ShutdownTest, TerminationSignalRunsTheClosingSave) {
  CTempFolder folder;
  folder.Write("game/main.iet", "*top\n[var name=g.ticks data=$g.ticks+1]\n[wait time=100]\n[jump label=top]\n");
  const std::string game = folder / "game";
  const std::string save = folder / "save";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove_all(save);
    const char* argv[] = {CORVANE_BINARY, "-headless", "-game", game.c_str(), "-savedir", save.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // The save folder is made during start-up; the signal handler is in place before the first frame.
    for (int i = 0; i < 200 && !std::filesystem::exists(save); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(pid, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(save + "/saveg.dat"));
    EXPECT_TRUE(std::filesystem::exists(save + "/system.dat"));
  }
}

}  // namespace
}  // namespace corvane::testing
