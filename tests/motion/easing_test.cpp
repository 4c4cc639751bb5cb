#include "motion/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace corvane {
namespace {

// Every curve against the values of an independent implementation of the
// same equations (tests/motion/easing_reference makes the table).
TEST(Easing, MatchesTheReferenceTableWithinAMillionthOfTheChange) {
  std::ifstream in(CORVANE_SOURCE_DIR "/tests/motion/easing_reference/easing_table.txt");
  ASSERT_TRUE(in) << "missing reference table";
  std::string line;
  int rows = 0;
  bool seen[kEaseCount] = {};
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int32_t type;
    double t, b, c, d, expected;
    ASSERT_TRUE(fields >> type >> t >> b >> c >> d >> expected) << line;
    ASSERT_TRUE(type >= 0 && type < kEaseCount) << line;
    seen[type] = true;
    double actual = Ease(type, t, b, c, d);
    ASSERT_NEAR(actual, expected, 1e-6 * std::fabs(c)) << EaseName(type) << " " << line;
    ++rows;
  }
  EXPECT_GT(rows, 1000);
  for (int32_t type = 0; type < kEaseCount; ++type) EXPECT_TRUE(seen[type]) << type;
}

TEST(Easing, NamesRoundTripAndUnknownNamesAreLinear) {
  for (int32_t type = 1; type < kEaseCount; ++type) EXPECT_EQ(EaseTypeFromName(EaseName(type)), type);
  EXPECT_EQ(EaseTypeFromName("easeout_bounce"), 29);
  EXPECT_EQ(EaseTypeFromName("easein_quad"), 1);
  EXPECT_EQ(EaseTypeFromName("easeinout_bounce"), 30);
  for (const char* other : {"", "linear", "EASEIN_QUAD", "easein_quad ", "bounce"})
    EXPECT_EQ(EaseTypeFromName(other), kEaseLinear) << other;
  EXPECT_EQ(EaseName(-1), "");
  EXPECT_EQ(EaseName(31), "");
}

// Values that depend on the single-precision constants of the curves, which
// a double-precision reference cannot tell apart.
TEST(Easing, UsesSinglePrecisionConstants) {
  struct Case {
    int32_t type;
    double t, b, c, d, expected;
  } cases[] = {
      // x = 0.5: c * x^2 * ((s+1)x - s) with s = 1.7015800476074219
      {kEaseInBack, 500, 0, 1, 1000, 0.25 * (2.7015800476074219 * 0.5 - 1.7015800476074219)},
      // in-out back at h = 0.5 uses s * 1.524999976158142
      {kEaseInOutBack, 250, 0, 2, 1000,
       0.25 * ((1.7015800476074219 * 1.524999976158142 + 1) * 0.5 - 1.7015800476074219 * 1.524999976158142)},
      // sine with pi/2 = 1.5707963705062866
      {kEaseOutSine, 1000, 0, 1, 1000, std::sin(1.5707963705062866)},
      {kEaseInOutSine, 1000, 0, 2, 1000, -(std::cos(3.1415927410125732) - 1)},
      // bounce: 1/2.75 as a float lies just above 4/11, so t = 400 of 1100
      // is still in the first arc and reaches the end value exactly
      {kEaseOutBounce, 400, 0, 100, 1100, 100},
      // the last arc with 2.625/2.75 = 0.9545454382896423 lands just above the end
      {kEaseOutBounce, 1000, 0, 100, 1000,
       100 * (7.5625 * (1 - 0.9545454382896423) * (1 - 0.9545454382896423) + 0.984375)},
      {kEaseLinear, 250, 10, 40, 1000, 20},
      {kEaseInExpo, 0, 7, 100, 1000, 7},
      {kEaseOutExpo, 1000, 7, 100, 1000, 107},
      {kEaseInElastic, 1000, 7, 100, 1000, 107},
      {kEaseInOutElastic, 1000, 7, 100, 1000, 107},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Ease(c.type, c.t, c.b, c.c, c.d), c.expected) << EaseName(c.type) << " t=" << c.t;
}

TEST(Easing, BounceOutPassesSeventyFiveAt545Milliseconds) {
  EXPECT_EQ(static_cast<int>(Ease(kEaseOutBounce, 545, 0, 100, 1000)), 75);
  EXPECT_LT(Ease(kEaseOutBounce, 540, 0, 100, 1000), 75.1);
}

TEST(Easing, ShapeParametersOverrideTheDefaults) {
  CEaseShape shape;
  shape.overshoot = 3;
  // x = 0.5: 0.25 * (4 * 0.5 - 3)
  EXPECT_DOUBLE_EQ(Ease(kEaseInBack, 500, 0, 1, 1000, shape), -0.25);
  shape = {};
  shape.period = 400;
  // out elastic at t = 100 of 1000: 2^-1 * sin((100 - 100) * 2pi / 400) + 1
  EXPECT_NEAR(Ease(kEaseOutElastic, 100, 0, 1, 1000, shape), 1.0, 1e-12);
}

TEST(Easing, NonPositiveDurationGivesTheEndValue) {
  for (int32_t type = 0; type < kEaseCount; ++type) {
    EXPECT_EQ(Ease(type, 0, 3, 4, 0), 7) << type;
    EXPECT_EQ(Ease(type, 0, 3, 4, -5), 7) << type;
  }
}

}  // namespace
}  // namespace corvane
