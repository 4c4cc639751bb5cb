#pragma once
// Shared pieces of the network tests: the system services with a replaced
// clock or resolver, a clock the test moves, and pumping a request to its end.
#include <unistd.h>

#include <memory>
#include <string>

#include "backends/net/openssl/system_net_services.h"
#include "base/clock.h"
#include "net/http_socket.h"

namespace corvane::testing {

// Time moves only when the test says so.
class CManualClock : public IClock {
 public:
  uint64_t Now() override { return now; }
  void SleepMs(uint32_t) override {}
  void Advance(uint64_t ms) { now += ms; }

 private:
  uint64_t now = 1;
};

// Pumps until the request ends; a real peer needs real time, so it sleeps
// a millisecond between pumps. Gives up (and reports running) after
// 20000 pumps, which no test should need.
inline CHttpSocket::EProgress PumpToEnd(CHttpSocket& request) {
  for (int i = 0; i < 20000; ++i) {
    const CHttpSocket::EProgress progress = request.Pump();
    if (progress != CHttpSocket::EProgress::kRunning) return progress;
    usleep(1000);
  }
  return CHttpSocket::EProgress::kRunning;
}

inline std::string LocalUrl(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace corvane::testing
