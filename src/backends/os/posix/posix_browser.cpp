// The desktop opener started for openbrowser: posix_spawnp with the URL as
// its one argument (no shell ever parses it), signals at their defaults,
// and a thread that reaps the child so it never lingers as a zombie.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "base/os_calls.h"

extern char** environ;

namespace corvane::os {

bool OpenInBrowser(const std::string& url, bool& missing) {
  missing = false;
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int result = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    missing = result == ENOENT;
    return true;
  }
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return false;
}

}  // namespace corvane::os
