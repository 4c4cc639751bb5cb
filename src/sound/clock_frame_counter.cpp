#include "sound/clock_frame_counter.h"

namespace corvane {

void CClockFrameCounter::Start(std::shared_ptr<IClock> newClock, uint32_t newRate) {
  clock = std::move(newClock);
  rate = newRate;
  origin = clock ? clock->Now() : 0;
  counted = 0;
}

uint64_t CClockFrameCounter::TakeDue() {
  if (!clock) return 0;
  uint64_t now = clock->Now();
  // A clock that went back plays nothing until it is past the start again.
  if (now <= origin) return 0;
  // floor(elapsed * rate / 1000), split so that the product cannot overflow.
  uint64_t elapsed = now - origin;
  uint64_t frames = elapsed / 1000 * rate + elapsed % 1000 * rate / 1000;
  if (frames <= counted) return 0;
  uint64_t due = frames - counted;
  counted = frames;
  return due;
}

}  // namespace corvane
