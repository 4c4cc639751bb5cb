#include "base/clock.h"

#include <errno.h>
#include <time.h>

namespace corvane {
namespace {

uint64_t MonotonicMs() {
  struct timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace

// The origin sits one millisecond before construction, so no reading is 0.
CMonotonicClock::CMonotonicClock() : origin(MonotonicMs() - 1) {}

uint64_t CMonotonicClock::Now() { return MonotonicMs() - origin; }

void CMonotonicClock::SleepMs(uint32_t ms) {
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts the sleep short; sleep the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace corvane
