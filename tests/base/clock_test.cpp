/*
 * Checks that the monotonic clock's first reading lies between 1 and 999, and that it advances at
 * least as far as SleepMs waited.
 */
#include "base/clock.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(MonotonicClock, StartsAtOneAndNeverGoesBack) {
  CMonotonicClock clock;
  uint64_t first = clock.Now();
  EXPECT_GE(first, 1u);
  EXPECT_LT(first, 1000u);
  clock.SleepMs(3);
  uint64_t later = clock.Now();
  EXPECT_GE(later, first + 3);
}

}  // namespace
}  // namespace corvane
