// The running program's own path, from /proc/self/exe, and process ids.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <climits>

#include "base/os_calls.h"

namespace corvane::os {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

int64_t CurrentProcessId() { return static_cast<int64_t>(getpid()); }

bool ProcessExists(int64_t pid) {
  if (pid <= 0 || pid != static_cast<int64_t>(static_cast<pid_t>(pid))) return false;
  // Signal 0 only checks; EPERM means it exists under another user.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace corvane::os
