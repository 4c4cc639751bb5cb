#include "base/clock.h"

#include "base/os_calls.h"

namespace corvane {

// The origin sits one millisecond before construction, so no reading is 0.
CMonotonicClock::CMonotonicClock() : origin(os::MonotonicMilliseconds() - 1) {}

uint64_t CMonotonicClock::Now() { return os::MonotonicMilliseconds() - origin; }

void CMonotonicClock::SleepMs(uint32_t ms) { os::SleepMilliseconds(ms); }

}  // namespace corvane
