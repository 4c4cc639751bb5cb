#pragma once
// How long each step of start-up took, from the moment the runner began to
// the first frame on screen. The runner marks each step as it ends; the line
// goes to the log at level 3 once the first frame is drawn, so a user can see
// where start-up time goes and a benchmark can tell when the picture appeared.
#include <chrono>
#include <string>
#include <vector>

namespace corvane {

class CStartupPhases {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CStartupPhases(Clock::time_point start = Clock::now()) : last(start) {}

  // Ends the step that ran since the previous mark (or the start).
  void Mark(std::string name, Clock::time_point now = Clock::now());
  // "start-up: configuration 1.2 ms, window 3.4 ms, ...; first frame after 12.3 ms"
  std::string Describe() const;

 private:
  struct CPhase {
    std::string name;
    double milliseconds;
  };
  Clock::time_point last;
  std::vector<CPhase> phases;
};

}  // namespace corvane
