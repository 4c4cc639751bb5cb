// The running program's own path, from /proc/self/exe.
#include <unistd.h>

#include <climits>

#include "base/os_calls.h"

namespace corvane::os {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace corvane::os
