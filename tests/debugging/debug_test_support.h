#pragma once
// Shared pieces of the debugging tests that start the real program: a
// server port of each test process's own, whether something answers on a
// port, and the output of a shell command.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace corvane::testing {

// A port of our own for each test process (ctest runs tests side by side);
// offset keeps the tests of one process apart.
inline uint16_t TestPort(int offset) { return static_cast<uint16_t>(20000 + (getpid() * 7 + offset) % 20000); }

// True when a connection to the loopback port is accepted.
inline bool Connects(uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

// Standard output of a shell command; empty when it cannot be started.
inline std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string out;
  char buffer[4096];
  size_t n;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

// True when the shell finds the tool.
inline bool Have(const char* tool) { return !Output(std::string("command -v ") + tool).empty(); }

}  // namespace corvane::testing
