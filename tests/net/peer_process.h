#pragma once
// A peer process for the network tests (a Python server, openssl s_server):
// started with its standard output on a pipe, from which the first line
// (its ephemeral port, for our Python peers) is read; killed by its own pid
// when the object goes.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::testing {

// A loopback port nothing listens on: bound, read back and closed again,
// for a peer the test starts there or a connection that must be refused.
inline int UnusedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

class CPeerProcess {
 public:
  CPeerProcess() = default;
  CPeerProcess(const CPeerProcess&) = delete;
  CPeerProcess& operator=(const CPeerProcess&) = delete;
  ~CPeerProcess() { Stop(); }

  // Starts args, waits (up to 60 s: a loaded machine starts Python slowly) for the first line of its output and
  // returns it as the port. 0 on failure.
  int Start(std::vector<std::string> args) {
    std::string line;
    return StartAndReadLine(std::move(args), line) ? 0 : std::atoi(line.c_str());
  }

  // Starts args and waits (up to 60 s: a loaded machine starts Python slowly) for the first line of its output
  // (a server saying it is ready). True on failure.
  // With waitForLine false it returns once the process is started.
  bool StartAndReadLine(std::vector<std::string> args, std::string& line, bool waitForLine = true) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return true;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
      pid = 0;
      close(pipeFds[0]);
      return true;
    }
    output = pipeFds[0];
    line.clear();
    if (!waitForLine) return false;
    for (int waited = 0; waited < 60000;) {
      pollfd p{output, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        waited += 100;
        continue;
      }
      char c = 0;
      if (read(output, &c, 1) != 1) break;
      if (c == '\n') return false;
      line += c;
    }
    return true;
  }

  void Stop() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      pid = 0;
    }
    if (output >= 0) close(output);
    output = -1;
  }

 private:
  pid_t pid = 0;
  int output = -1;
};

inline std::string PeerScript(const char* name) { return std::string(CORVANE_SOURCE_DIR) + "/tests/net/peers/" + name; }

}  // namespace corvane::testing
