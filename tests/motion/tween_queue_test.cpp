/*
 * Checks that CTweenQueue plays its tweens strictly one after another. When one tween ends, the
 * next starts in the same Update call, at that call's time. Update returns true once every tween
 * has ended or the queue was cancelled. Finish drives each remaining tween to its end value and
 * completion in order. Cancel stops with neither.
 */
#include "motion/tween_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motion/tween_test_support.h"

namespace corvane {
namespace {

using testing::CRecordingTarget;
using testing::MakeTween;

// Three layers moved one after another, as a tween set does.
class TweenQueueTest : public ::testing::Test {
 protected:
  // Tween i moves target i from 0 to 100 * (i + 1) over 100 ms and logs "done i", so the event
  // order shows the run order.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      targets.push_back(std::make_shared<CRecordingTarget>());
      auto tween = MakeTween(targets[i], 0, 100 * (i + 1), 100);
      tween->onComplete = [this, i] { events.push_back("done " + std::to_string(i)); };
      raw.push_back(tween.get());
      queue.Append(std::move(tween));
    }
  }
  std::vector<std::shared_ptr<CRecordingTarget>> targets;
  std::vector<TTween<int32_t>*> raw;
  std::vector<std::string> events;
  CTweenQueue queue;
};

TEST_F(TweenQueueTest, RunsStrictlyOneAfterAnotherStartingInTheSameFrame) {
  EXPECT_FALSE(queue.Update(1000));
  EXPECT_EQ(targets[0]->writes, (std::vector<int32_t>{0}));
  EXPECT_TRUE(targets[1]->writes.empty());
  EXPECT_FALSE(queue.Update(1100));  // first ends, second starts at 1100
  EXPECT_EQ(targets[0]->Last(), 100);
  EXPECT_EQ(targets[1]->writes, (std::vector<int32_t>{0}));
  // Remaining counts the running tween plus those not yet started: 2 once the first has gone.
  EXPECT_EQ(queue.Remaining(), 2u);
  EXPECT_FALSE(queue.Update(1150));
  EXPECT_EQ(targets[1]->Last(), 100);
  EXPECT_TRUE(targets[2]->writes.empty());
  // The second ends at 1200; the third then runs 1200–1300.
  EXPECT_FALSE(queue.Update(1200));
  EXPECT_TRUE(queue.Update(1300));
  EXPECT_EQ(targets[2]->Last(), 300);
  EXPECT_EQ(events, (std::vector<std::string>{"done 0", "done 1", "done 2"}));
  EXPECT_TRUE(queue.IsDone());
}

TEST_F(TweenQueueTest, FinishWritesEveryEndValueAndFiresEveryCompletionInOrder) {
  queue.Update(1000);
  queue.Finish();
  EXPECT_EQ(targets[0]->Last(), 100);
  EXPECT_EQ(targets[1]->Last(), 200);
  EXPECT_EQ(targets[2]->Last(), 300);
  EXPECT_EQ(events, (std::vector<std::string>{"done 0", "done 1", "done 2"}));
  EXPECT_TRUE(queue.Update(1001));
}

TEST_F(TweenQueueTest, CancelLeavesValuesAndFiresNothing) {
  queue.Update(1000);
  queue.Update(1050);
  queue.Cancel();
  EXPECT_TRUE(queue.Update(1100));
  // Only the first tween ever ran, and Cancel leaves its half-way value 50.
  EXPECT_EQ(targets[0]->Last(), 50);
  EXPECT_TRUE(targets[1]->writes.empty());
  EXPECT_TRUE(events.empty());
}

// The completion of the running tween cancels or finishes the queue that is
// updating it: the running tween must survive until it returns (run under
// ASan to see the difference).
TEST_F(TweenQueueTest, CancelOrFinishFromInsideTheRunningTweensCompletion) {
  for (bool finish : {false, true}) {
    CTweenQueue inner;
    auto a = std::make_shared<CRecordingTarget>();
    auto b = std::make_shared<CRecordingTarget>();
    auto first = MakeTween(a, 0, 10, 10);
    auto second = MakeTween(b, 0, 20, 10);
    int secondDone = 0;
    second->onComplete = [&] { ++secondDone; };
    // This completion runs while inner.Update(11) is still inside first's Update. Finish must then
    // end second with 20 and its completion. Cancel must leave b unwritten, so Last gives
    // INT32_MIN.
    first->onComplete = [&] { finish ? inner.Finish() : inner.Cancel(); };
    inner.Append(std::move(first));
    inner.Append(std::move(second));
    EXPECT_FALSE(inner.Update(1));
    EXPECT_TRUE(inner.Update(11));
    EXPECT_EQ(a->Last(), 10);
    EXPECT_EQ(secondDone, finish ? 1 : 0);
    EXPECT_EQ(b->Last(), finish ? 20 : INT32_MIN);
    EXPECT_TRUE(inner.Update(12));
  }
}

TEST(TweenQueue, EmptyQueueFinishesAtOnce) {
  CTweenQueue queue;
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(queue.Update(5));
}

TEST(TweenQueue, NextTweensDelayCountsFromThePreviousEnd) {
  auto target = std::make_shared<CRecordingTarget>();
  CTweenQueue queue;
  queue.Append(MakeTween(target, 0, 10, 100));
  auto delayed = MakeTween(target, 50, 60, 100);
  delayed->delay = 200;
  TTween<int32_t>* second = delayed.get();
  queue.Append(std::move(delayed));
  queue.Update(1000);
  queue.Update(1130);
  // Update(1130) ends the first tween and starts the second in the same call at 1130, so the
  // second begins at 1130 + 200 and holds its start value 50 until then.
  EXPECT_EQ(second->BeginTime(), 1330u);
  EXPECT_EQ(target->Last(), 50);
}

}  // namespace
}  // namespace corvane
