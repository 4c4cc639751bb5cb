#pragma once
// A one-line progress bar on standard error for long archive runs. It stays
// silent when standard error is not a terminal, when asked to be quiet, and
// during the first half second, so short runs and scripts see no noise.
#include <chrono>
#include <cstdint>
#include <string>

namespace corvane {

class CPfsProgress {
 public:
  CPfsProgress(std::string label, bool quiet);
  ~CPfsProgress();
  CPfsProgress(const CPfsProgress&) = delete;
  CPfsProgress& operator=(const CPfsProgress&) = delete;

  void Update(uint64_t done, uint64_t total);
  // Clears the bar's line.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  std::string label;
  bool enabled;
  bool drawn = false;
  Clock::time_point started;
  Clock::time_point lastDrawn;
};

}  // namespace corvane
