/*
 * Drives TTween<int32_t> with explicit millisecond timestamps and checks the values a
 * CRecordingTarget receives and how often onComplete fires. Each test builds its tween through the
 * fixture's Make, which counts completions into a shared counter, then reads writes and
 * completions after each Update. Update returns true once the tween is done. Delays, repeats and
 * yoyo swings are laid out on the timeline that starts at the first Update. Finish and Cancel end
 * a tween early, Finish with a final write and completion, Cancel with neither.
 */
#include "motion/ttween.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "motion/tween_test_support.h"

namespace corvane {
namespace {

using testing::CRecordingTarget;
using testing::MakeTween;

class TweenTest : public ::testing::Test {
 protected:
  // Wraps MakeTween on the fixture's target; each completion adds one to completions, which is how
  // tests check that onComplete fires exactly once.
  std::unique_ptr<TTween<int32_t>> Make(double from, double to, int32_t duration, int32_t ease = 0) {
    auto tween = MakeTween(target, from, to, duration, ease);
    tween->onComplete = [this] { ++completions; };
    return tween;
  }
  // Shared so MakeTween can bind it weakly; resetting this pointer leaves the tween with no live
  // target.
  std::shared_ptr<CRecordingTarget> target = std::make_shared<CRecordingTarget>();
  int completions = 0;
};

TEST_F(TweenTest, RunsFromStartToEndOverItsDuration) {
  auto tween = Make(0, 100, 100);
  EXPECT_FALSE(tween->Update(1000));  // starts now: the start value
  EXPECT_FALSE(tween->Update(1050));
  EXPECT_FALSE(tween->Update(1099));
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(tween->Update(1100));
  // Linear over 100 ms: 1050 is half way (50), 1099 gives 99, and the final Update writes the
  // exact end value 100.
  EXPECT_EQ(target->writes, (std::vector<int32_t>{0, 50, 99, 100}));
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(tween->Update(1200));  // done: no more writes or completions
  EXPECT_EQ(target->writes.size(), 4u);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartValue) {
  auto tween = Make(10, 20, 100);
  tween->delay = 500;
  for (uint64_t now : {1000, 1200, 1500}) EXPECT_FALSE(tween->Update(now));
  EXPECT_EQ(target->writes, (std::vector<int32_t>{10, 10, 10}));
  // The 500 ms delay moves the begin from the first Update at 1000 to 1500, and the end to 1500 +
  // 100.
  EXPECT_EQ(tween->BeginTime(), 1500u);
  EXPECT_EQ(tween->EndTime(), 1600u);
  EXPECT_FALSE(tween->Update(1550));
  // 1550 is half of the 100 ms run: 10 + 0.5 * 10 = 15.
  EXPECT_EQ(target->Last(), 15);
  EXPECT_TRUE(tween->Update(1600));
}

TEST_F(TweenTest, ZeroOrNegativeDurationWritesStartThenEnd) {
  struct Case {
    int32_t duration, delay;
  } cases[] = {{0, 0}, {-100, 0}, {0, -50}, {-1, -1}};
  for (const Case& c : cases) {
    target->writes.clear();
    auto tween = Make(3, 9, c.duration);
    tween->delay = c.delay;
    // With no time to run, the first Update still writes the start value and reports not done; the
    // next Update writes the end value and ends it.
    EXPECT_FALSE(tween->Update(1000)) << c.duration << " " << c.delay;
    EXPECT_EQ(tween->BeginTime(), 1000u);  // a negative delay counts as 0
    EXPECT_TRUE(tween->Update(1001));
    EXPECT_EQ(target->writes, (std::vector<int32_t>{3, 9}));
  }
}

// Completion depends on elapsed time, not on reaching the end value: out-bounce touches 100 at t =
// 400 of 1100, yet ends only at 2100.
TEST_F(TweenTest, BounceReachingTheEndValueInMidCycleDoesNotEndIt) {
  auto tween = Make(0, 100, 1100, kEaseOutBounce);
  tween->Update(1000);
  EXPECT_FALSE(tween->Update(1400));  // 4/11 of the way: the first arc lands on 100
  EXPECT_EQ(target->Last(), 100);
  EXPECT_FALSE(tween->Update(1600));
  // At t = 600 the curve is in the second arc, below the end value.
  EXPECT_LT(target->Last(), 100);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(tween->Update(2100));
  EXPECT_EQ(completions, 1);
}

// repeatCount = 2 adds two cycles after the first, 1000–1100, 1100–1200 and 1200–1300, each
// restarting from 0; completion comes only after the third.
TEST_F(TweenTest, RepeatsRestartFromTheStartOnTheOriginalTimeline) {
  auto tween = Make(0, 100, 100);
  tween->repeatCount = 2;
  tween->Update(1000);
  EXPECT_FALSE(tween->Update(1130));  // late frame: the cycle still ends at 1100
  EXPECT_EQ(target->Last(), 100);
  // The new cycle begins at the old end, 1100, not at the late frame 1130, so 1150 is half way
  // (50).
  EXPECT_EQ(tween->BeginTime(), 1100u);
  EXPECT_FALSE(tween->Update(1150));
  EXPECT_EQ(target->Last(), 50);
  EXPECT_FALSE(tween->Update(1200));
  // 1225 is a quarter into the third cycle, 1200–1300.
  EXPECT_FALSE(tween->Update(1225));
  EXPECT_EQ(target->Last(), 25);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(tween->Update(1300));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoSwingsBackAndEndsAtTheStart) {
  auto tween = Make(0, 100, 100);
  // One swing back: forward 1000–1100, then reversed 1100–1200, so 1125 gives 100 - 25 = 75.
  tween->yoyoCount = 1;
  tween->Update(1000);
  EXPECT_FALSE(tween->Update(1100));
  EXPECT_TRUE(tween->IsReversed());
  EXPECT_FALSE(tween->Update(1125));
  EXPECT_EQ(target->Last(), 75);
  EXPECT_TRUE(tween->Update(1200));
  EXPECT_EQ(target->Last(), 0);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, NegativeCountsRunForeverUntilFinished) {
  for (bool yoyo : {false, true}) {
    auto tween = Make(0, 10, 10);
    (yoyo ? tween->yoyoCount : tween->repeatCount) = -1;
    // A count of -1 never ends by itself: 2000 ms of 7 ms steps cross many 10 ms cycles without a
    // completion.
    for (uint64_t now = 1000; now < 3000; now += 7) ASSERT_FALSE(tween->Update(now));
    EXPECT_EQ(completions, 0);
    bool backwards = tween->IsReversed();
    tween->Finish();
    // Finish writes the end of the current direction: 0 when reversed, 10 otherwise.
    EXPECT_EQ(target->Last(), backwards ? 0 : 10);
    EXPECT_EQ(completions, 1);
    completions = 0;
  }
}

// Finish writes where the remaining swings would end.
TEST_F(TweenTest, FinishWritesTheValueWhereTheSwingsWouldEnd) {
  struct Case {
    int32_t yoyo;
    int cyclesRun;
    int32_t expected;
  } cases[] = {
      {0, 0, 100}, {1, 0, 0}, {2, 0, 100}, {3, 0, 0},
      {1, 1, 0},   {2, 1, 100}, {3, 1, 0}, {3, 2, 0}, {-1, 2, 100}, {-1, 3, 0},
  };
  // With a finite yoyo count, Finish writes where the last swing ends, whatever cyclesRun is: an
  // odd count ends at 0, an even one at 100. With -1 it follows the current direction, forward
  // after 2 cycles (100) and reversed after 3 (0).
  for (const Case& c : cases) {
    target->writes.clear();
    completions = 0;
    auto tween = Make(0, 100, 100);
    tween->yoyoCount = c.yoyo;
    tween->Update(1000);
    // Each step lands on a cycle end (1100, 1200, ...), so exactly cyclesRun cycles are finished
    // before Finish.
    for (int i = 1; i <= c.cyclesRun; ++i) tween->Update(1000 + 100 * i);
    tween->Finish();
    EXPECT_EQ(target->Last(), c.expected) << "yoyo " << c.yoyo << " after " << c.cyclesRun;
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween->IsDone());
    tween->Finish();  // only once
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, CancelStopsWithoutWriteOrCompletion) {
  auto tween = Make(0, 100, 100);
  tween->Update(1000);
  tween->Update(1040);
  tween->Cancel();
  // Cancel keeps the last written value 40; the next Update reports done without writing 100.
  EXPECT_TRUE(tween->Update(1100));
  EXPECT_EQ(target->writes, (std::vector<int32_t>{0, 40}));
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, AGoneTargetIsNeitherKeptAliveNorWritten) {
  auto tween = Make(0, 100, 100);
  tween->repeatCount = -1;
  tween->Update(1000);
  // The tween does not own the target: dropping the fixture's pointer destroys it at once.
  std::weak_ptr<CRecordingTarget> watch = target;
  target.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(tween->IsTargetGone());
  // Even with repeatCount = -1, a gone target ends the tween on the next Update, with no
  // completion.
  EXPECT_TRUE(tween->Update(1050));
  EXPECT_EQ(completions, 0);

  auto other = std::make_shared<CRecordingTarget>();
  auto finished = MakeTween(other, 0, 5, 10);
  int fired = 0;
  finished->onComplete = [&] { ++fired; };
  other.reset();
  finished->Finish();  // nothing to write to; the completion still fires
  EXPECT_EQ(fired, 1);
}

TEST_F(TweenTest, ValuesTruncateTowardZeroAndSaturate) {
  struct Case {
    double from, to;
    int32_t expectedMid;
  } cases[] = {
      {0, -5, -2},                  // -2.5 truncates toward zero
      {0, 5, 2},
      {0, 6e9, INT32_MAX},          // 3e9 saturates
      {0, -6e9, INT32_MIN},
  };
  for (const Case& c : cases) {
    target->writes.clear();
    auto tween = Make(c.from, c.to, 100);
    tween->Update(1000);
    tween->Update(1050);
    EXPECT_EQ(target->Last(), c.expectedMid) << c.to;
  }
  // NaN casts to 0.
  EXPECT_EQ(TweenValueCast<int32_t>(std::nan("")), 0);
}

TEST_F(TweenTest, CompletionRunsOnceEvenWhenItReplacesItself) {
  auto tween = Make(0, 1, 0);
  // The completion replaces onComplete and calls Finish on its own tween; the replacement must not
  // run, so the count stays 1 and not 101.
  tween->onComplete = [&] {
    ++completions;
    tween->onComplete = [&] { completions += 100; };
    tween->Finish();
  };
  // Duration 0: this Update writes the start value, the next one ends the tween and fires the
  // completion.
  tween->Update(1);
  EXPECT_TRUE(tween->Update(2));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PlainSetterWritesWithoutATarget) {
  int32_t volume = -1;
  // Arguments are from, to, duration and setter: 1000 fades to 0 over 1000 ms, and 505 is half way
  // past the start at 5, giving 500.
  TTween<int32_t> fade(1000, 0, 1000, [&](int32_t v) { volume = v; });
  fade.Update(5);
  fade.Update(505);
  EXPECT_EQ(volume, 500);
}

}  // namespace
}  // namespace corvane
