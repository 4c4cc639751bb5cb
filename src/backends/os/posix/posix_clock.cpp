// CLOCK_MONOTONIC, nanosleep(2) and the local calendar (localtime_r).
#include <errno.h>
#include <time.h>

#include "base/os_calls.h"

namespace corvane::os {

uint64_t MonotonicMilliseconds() {
  struct timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // For example, 5 s and 250000000 ns give 5250 ms. CLOCK_MONOTONIC does not jump when the wall
  // clock is set.
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

bool LocalCalendarTime(int64_t seconds, CCalendarTime& out) {
  time_t t = static_cast<time_t>(seconds);
  // Rejects seconds that do not fit time_t; returns true on failure.
  if (static_cast<int64_t>(t) != seconds) return true;
  struct tm local = {};
  if (!localtime_r(&t, &local)) return true;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec;
  return false;
}

void SleepMilliseconds(uint32_t ms) {
  // For example, 1500 ms splits into 1 s and 500000000 ns. nanosleep writes the time still left
  // back into left.
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts the sleep short; sleep the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace corvane::os
