#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

// A clock that only moves when told to, or when the pacer sleeps (optionally
// oversleeping, as a real timer does).
class CFakeClock : public IClock {
 public:
  explicit CFakeClock(uint64_t start) : now(start) {}
  uint64_t Now() override { return now; }
  void SleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms + oversleep;
  }
  uint64_t now;
  uint32_t oversleep = 0;
  std::vector<uint32_t> sleeps;
};

class FramePacerTest : public ::testing::Test {
 protected:
  // Runs one frame whose update and draw take workMs.
  void Frame(uint64_t workMs) {
    pacer.Pace();
    clock.now += workMs;
  }
  CFakeClock clock{1000};
  CFps pacer{clock};
};

TEST_F(FramePacerTest, PeriodIsIn1024thsOfAMillisecond) {
  EXPECT_EQ(pacer.Period(), 17066);
  CFakeClock other(1);
  EXPECT_EQ(CFps(other, 0).Period(), 17066);
  EXPECT_EQ(CFps(other, 30).Period(), 34133);
}

TEST_F(FramePacerTest, HoldsSixtyFramesPerSecondWithWholeMillisecondSleeps) {
  Frame(2);
  const uint64_t first = pacer.FrameTime();
  for (int i = 0; i < 600; ++i) {
    Frame(2);
    EXPECT_FALSE(pacer.IsBehind());
    EXPECT_TRUE(pacer.ShouldDraw());
  }
  // 600 periods of 1000/60 ms, within the one millisecond the timer can tell.
  EXPECT_NEAR(static_cast<double>(pacer.FrameTime() - first), 10000.0, 1.0);
  for (uint32_t ms : clock.sleeps) EXPECT_TRUE(ms == 14 || ms == 15) << ms;
}

TEST_F(FramePacerTest, OversleepingIsPaidBackFromTheBalance) {
  clock.oversleep = 1;
  Frame(0);
  const uint64_t first = pacer.FrameTime();
  for (int i = 0; i < 600; ++i) Frame(0);
  EXPECT_NEAR(static_cast<double>(pacer.FrameTime() - first), 10000.0, 2.0);
}

TEST_F(FramePacerTest, LateFrameIsUpdatedButNotDrawn) {
  Frame(0);
  const int64_t start = pacer.FrameStart();
  Frame(40);  // sleeps to the end of the period first, then the work overruns
  Frame(0);
  EXPECT_TRUE(pacer.IsBehind());
  EXPECT_FALSE(pacer.ShouldDraw());
  // Measured from the same frame start, with one more period to spend.
  EXPECT_NE(pacer.FrameStart(), start);
  const int64_t lateStart = pacer.FrameStart();
  Frame(0);
  EXPECT_EQ(pacer.FrameStart(), lateStart);
}

TEST_F(FramePacerTest, EveryUpdateTooSlowStillDrawsEveryFewFrames) {
  Frame(0);
  int drawn = 0;
  for (int i = 0; i < 120; ++i) {
    Frame(25);
    if (pacer.ShouldDraw()) ++drawn;
  }
  // Without the guarantee only the frames after each one-second reset are drawn.
  EXPECT_GE(drawn, 120 / (CFps::kMaxUndrawnFrames + 1));
}

TEST_F(FramePacerTest, StallOfOneSecondRestartsWithoutCatchUp) {
  Frame(0);
  Frame(0);
  clock.now += 1000 + 16;
  pacer.Pace();
  EXPECT_FALSE(pacer.IsBehind());
  EXPECT_TRUE(pacer.ShouldDraw());
  EXPECT_EQ(pacer.Balance(), 0);
  EXPECT_EQ(pacer.FrameStart(), static_cast<int64_t>(clock.now) * 1024);
  const size_t sleeps = clock.sleeps.size();
  Frame(0);
  EXPECT_FALSE(pacer.IsBehind());
  EXPECT_EQ(clock.sleeps.size(), sleeps + 1);  // paced again, not rushed

  // Just under a second is a late frame, not a stall.
  Frame(0);
  clock.now += 990;
  pacer.Pace();
  EXPECT_TRUE(pacer.IsBehind());
}

TEST_F(FramePacerTest, ClockGoingBackwardsCountsAsAStall) {
  Frame(0);
  Frame(0);
  clock.now -= 500;
  pacer.Pace();
  EXPECT_FALSE(pacer.IsBehind());
  EXPECT_EQ(pacer.FrameStart(), static_cast<int64_t>(clock.now) * 1024);
}

// While skipping, frames of 1 ms run back to back and one in every period
// (16 2/3 ms) is drawn: the first, then those 17 ms after the last drawn.
TEST_F(FramePacerTest, FastFlagTurnsPacingOffAndDrawsAtTheFrameRate) {
  Frame(0);
  pacer.SetFast(true);
  const size_t sleeps = clock.sleeps.size();
  std::vector<int> drawn;
  for (int i = 0; i < 40; ++i) {
    Frame(1);
    EXPECT_FALSE(pacer.IsBehind());
    EXPECT_EQ(pacer.FrameStart(), 0);
    EXPECT_EQ(pacer.FrameTime(), clock.now - 1);
    if (pacer.ShouldDraw()) drawn.push_back(i);
  }
  EXPECT_EQ(drawn, (std::vector<int>{0, 17, 34}));
  EXPECT_EQ(clock.sleeps.size(), sleeps);
  // Frames slower than the period are all drawn, after the first, which
  // starts 6 ms after the last drawn one.
  drawn.clear();
  for (int i = 0; i < 4; ++i) {
    Frame(20);
    if (pacer.ShouldDraw()) drawn.push_back(i);
  }
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3}));
  pacer.SetFast(false);
  Frame(1);  // starts a new frame, drawn
  EXPECT_TRUE(pacer.ShouldDraw());
  Frame(1);
  EXPECT_EQ(clock.sleeps.size(), sleeps + 1);
  EXPECT_TRUE(pacer.ShouldDraw());
}

TEST(FramePacerLongRunTest, TimesBeyond32BitsStayExact) {
  // 70 minutes in 1/1024 ms no longer fits 32 bits; 50 days no longer fits 32-bit milliseconds.
  for (uint64_t start : {uint64_t{70} * 60 * 1000, uint64_t{50} * 24 * 3600 * 1000}) {
    CFakeClock clock(start);
    CFps pacer(clock);
    pacer.Pace();
    for (int i = 0; i < 60; ++i) pacer.Pace();
    EXPECT_FALSE(pacer.IsBehind());
    EXPECT_NEAR(static_cast<double>(clock.now - start), 1000.0, 1.0);
  }
}

TEST(FixedStepPacerTest, FrameNReadsStartPlusNSixtieths) {
  CFixedStepClock clock(1);
  CFixedStepPacer pacer(clock);
  const uint64_t expected[] = {17, 34, 51, 67, 84, 101};
  for (uint64_t t : expected) {
    pacer.Pace();
    EXPECT_EQ(pacer.FrameTime(), t);
    EXPECT_TRUE(pacer.ShouldDraw());
  }
}

}  // namespace
}  // namespace corvane
