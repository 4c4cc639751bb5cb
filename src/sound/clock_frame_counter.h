#pragma once
// How many output frames the engine clock has played since a start: whole
// frames of rate per second by integer arithmetic on the total, so that the
// frames of successive pulls never drift from the clock (at 44100 per second
// and 60 frames per second, 735 a frame on average, 44100 after a second).
#include <cstdint>
#include <memory>

#include "base/clock.h"

namespace corvane {

class CClockFrameCounter {
 public:
  CClockFrameCounter() = default;
  CClockFrameCounter(std::shared_ptr<IClock> clock, uint32_t rate) { Start(std::move(clock), rate); }

  void Start(std::shared_ptr<IClock> newClock, uint32_t newRate);
  // The frames due since the last call (or the start).
  uint64_t TakeDue();
  uint64_t Counted() const { return counted; }

 private:
  std::shared_ptr<IClock> clock;
  uint32_t rate = 0;
  uint64_t origin = 0;
  uint64_t counted = 0;
};

}  // namespace corvane
