/*
 * Tests CTweenRegistry, which owns tweens and queues under handles and advances them in
 * UpdateTweens passes. Handles count up from 1 and are never reused, and 0 means no tween. Within
 * a pass, tweens run in registration order. Tweens registered during a pass wait and start on the
 * next pass. A tween that ends during a pass is removed by that pass, while one cancelled or
 * finished between passes stays findable and running until the next pass. Many tests call the
 * registry from completions or destructors while a pass is in progress.
 */
#include "motion/tween_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motion/tween_queue.h"
#include "motion/tween_test_support.h"

namespace corvane {
namespace {

using testing::CRecordingTarget;
using testing::MakeTween;

class TweenRegistryTest : public ::testing::Test {
 protected:
  std::shared_ptr<CRecordingTarget> target = std::make_shared<CRecordingTarget>();
  CTweenRegistry registry;
};

TEST_F(TweenRegistryTest, HandlesCountFromOneAndFinishedTweensAreRemoved) {
  TweenHandle a = registry.RegisterTween(MakeTween(target, 0, 10, 100));
  TweenHandle b = registry.RegisterTween(MakeTween(target, 0, 10, 200));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  // A null tween gets handle 0, and handle 0 is never running.
  EXPECT_EQ(registry.RegisterTween(nullptr), 0u);
  EXPECT_FALSE(registry.IsTweenRunning(0));
  registry.UpdateTweens(1000);
  // a ends at 1100 and is removed by this same pass; b runs until 1200.
  registry.UpdateTweens(1100);
  EXPECT_FALSE(registry.IsTweenRunning(a));
  EXPECT_EQ(registry.FindTween(a), nullptr);
  EXPECT_TRUE(registry.IsTweenRunning(b));
  EXPECT_EQ(registry.Count(), 1u);
  registry.UpdateTweens(1200);
  EXPECT_EQ(registry.Count(), 0u);
  EXPECT_EQ(registry.RegisterTween(MakeTween(target, 0, 1, 1)), 3u);  // never reused
}

TEST_F(TweenRegistryTest, TheLaterRegisteredTweenWritesLast) {
  auto other = std::make_shared<CRecordingTarget>();
  std::vector<int32_t> order;
  auto first = std::make_unique<TTween<int32_t>>(0, 100, 100, [&](int32_t v) { order.push_back(v); });
  auto second = std::make_unique<TTween<int32_t>>(1000, 2000, 100, [&](int32_t v) { order.push_back(v); });
  registry.RegisterTween(std::move(first));
  registry.RegisterTween(std::move(second));
  registry.UpdateTweens(1000);
  registry.UpdateTweens(1050);
  // Each pass writes first's value and then second's: 0 and 1000 at the start, then 50 and 1500 at
  // half way.
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1000, 50, 1500}));
}

TEST_F(TweenRegistryTest, TweensRegisteredDuringACallbackStartNextFrame) {
  TTween<int32_t>* late = nullptr;
  TweenHandle lateHandle = 0;
  auto first = MakeTween(target, 0, 10, 0);
  first->onComplete = [&] {
    auto next = MakeTween(target, 20, 30, 100);
    late = next.get();
    lateHandle = registry.RegisterTween(std::move(next));
    // Inside the completion, a pass is in progress and the new handle already counts as running.
    EXPECT_TRUE(registry.IsUpdating());
    EXPECT_TRUE(registry.IsTweenRunning(lateHandle));
  };
  registry.RegisterTween(std::move(first));
  registry.UpdateTweens(1000);
  registry.UpdateTweens(1016);  // first ends here; the new one waits
  // first has duration 0, so it ends at 1016. The tween its completion registered waits for the
  // next pass and begins at 1033.
  EXPECT_FALSE(late->IsStarted());
  EXPECT_EQ(registry.GetTween(lateHandle), late);
  registry.UpdateTweens(1033);
  EXPECT_TRUE(late->IsStarted());
  EXPECT_EQ(late->BeginTime(), 1033u);
}

TEST_F(TweenRegistryTest, CancelAndFinishByHandle) {
  std::vector<std::string> events;
  auto a = MakeTween(target, 0, 100, 100);
  a->onComplete = [&] { events.push_back("a"); };
  auto b = MakeTween(target, 0, 100, 100);
  b->onComplete = [&] { events.push_back("b"); };
  TweenHandle ha = registry.RegisterTween(std::move(a));
  TweenHandle hb = registry.RegisterTween(std::move(b));
  registry.UpdateTweens(1000);
  registry.UpdateTweens(1030);
  registry.CancelTween(ha);
  registry.FinishTween(hb);
  // FinishTween writes b's end value at once, outside any pass.
  EXPECT_EQ(target->Last(), 100);
  ASSERT_NE(registry.FindTween(ha), nullptr);  // still held until the sweep
  ASSERT_NE(registry.FindTween(hb), nullptr);
  EXPECT_TRUE(registry.FindTween(ha)->IsDone());
  EXPECT_TRUE(registry.FindTween(hb)->IsDone());
  registry.UpdateTweens(1040);
  EXPECT_EQ(registry.Count(), 0u);
  // Only b's completion ran; CancelTween fires none.
  EXPECT_EQ(events, (std::vector<std::string>{"b"}));
  size_t writes = target->writes.size();
  registry.CancelTween(ha);  // stale handles are harmless
  registry.FinishTween(hb);
  EXPECT_EQ(target->writes.size(), writes);
}

TEST_F(TweenRegistryTest, GetTweenIsNullForQueues) {
  auto queue = std::make_unique<CTweenQueue>();
  queue->Append(MakeTween(target, 0, 1, 10));
  TweenHandle h = registry.RegisterTween(std::move(queue));
  EXPECT_NE(registry.FindTween(h), nullptr);
  // A queue's handle is found by FindTween, but GetTween gives null for it, as it does for an
  // unknown handle.
  EXPECT_EQ(registry.GetTween(h), nullptr);
  EXPECT_EQ(registry.GetTween(999), nullptr);
}

// A queue's inner tween finishes or cancels its own queue (and others) from
// its completion, by handle, while the registry is updating that queue.
TEST_F(TweenRegistryTest, QueueCancelledOrFinishedInsideAnInnerCompletion) {
  for (bool finish : {false, true}) {
    CTweenRegistry local;
    auto other = std::make_shared<CRecordingTarget>();
    TweenHandle queueHandle = 0;
    TweenHandle otherHandle = local.RegisterTween(MakeTween(other, 0, 100, 1000));
    int lastDone = 0;
    auto queue = std::make_unique<CTweenQueue>();
    auto first = MakeTween(target, 0, 10, 10);
    // Runs inside the registry's update of the queue and cancels or finishes both the queue and
    // the other tween by handle. The queue must stay findable and done until the pass ends.
    first->onComplete = [&] {
      if (finish) {
        local.FinishTween(queueHandle);
        local.FinishTween(otherHandle);
      } else {
        local.CancelTween(queueHandle);
        local.CancelTween(otherHandle);
      }
      ASSERT_NE(local.FindTween(queueHandle), nullptr);
      EXPECT_TRUE(local.FindTween(queueHandle)->IsDone());
    };
    auto last = MakeTween(target, 50, 60, 10);
    last->onComplete = [&] { ++lastDone; };
    queue->Append(std::move(first));
    queue->Append(std::move(last));
    queueHandle = local.RegisterTween(std::move(queue));
    local.UpdateTweens(1);
    // Pass 11 ends first and triggers the completion. Pass 12 sweeps the done entries, and with
    // Finish the queue's last tween has written 60 and completed.
    local.UpdateTweens(11);
    local.UpdateTweens(12);
    EXPECT_EQ(local.Count(), 0u);
    EXPECT_EQ(lastDone, finish ? 1 : 0);
    EXPECT_EQ(target->Last(), finish ? 60 : 10);
    EXPECT_EQ(other->Last(), finish ? 100 : 1);  // it ran once at 11 before the cancel
  }
}

TEST_F(TweenRegistryTest, ATweenMayCancelItselfAndDeleteEverythingFromItsCompletion) {
  TweenHandle self = 0, before = 0, after = 0;
  auto tween = MakeTween(target, 0, 1, 0);
  // Cancels itself, registers a tween, deletes everything and registers another. DeleteAllTweens
  // also marks the pending one done, so only the tween registered after it survives.
  tween->onComplete = [&] {
    registry.CancelTween(self);
    before = registry.RegisterTween(MakeTween(target, 5, 6, 10));
    registry.DeleteAllTweens();
    after = registry.RegisterTween(MakeTween(target, 7, 8, 10));
  };
  self = registry.RegisterTween(std::move(tween));
  TweenHandle other = registry.RegisterTween(MakeTween(target, 0, 100, 1000));
  registry.UpdateTweens(1);
  registry.UpdateTweens(2);
  EXPECT_FALSE(registry.IsTweenRunning(other));
  ASSERT_NE(registry.FindTween(before), nullptr);
  EXPECT_TRUE(registry.FindTween(before)->IsDone());  // pending tweens are deleted too
  EXPECT_TRUE(registry.IsTweenRunning(after));
  registry.UpdateTweens(3);
  // Pass 3 sweeps self, other and before, and starts after, which writes its start value 7.
  EXPECT_EQ(registry.Count(), 1u);
  EXPECT_EQ(target->Last(), 7);
}

// An owner released by a finished tween's callback cancels its own tweens
// from its destructor, during the sweep.
TEST_F(TweenRegistryTest, DestructorsRunAfterTheSweepMayUseTheRegistry) {
  struct COwner {
    CTweenRegistry* registry;
    TweenHandle handle;
    // Runs when the registry drops shortTween, whose callback holds the last owner reference. It
    // cancels the endless tween and registers a new one during the sweep.
    ~COwner() {
      registry->CancelTween(handle);
      registry->RegisterTween(std::make_unique<TTween<int32_t>>(0, 1, 1, [](int32_t) {}));
    }
  };
  TweenHandle endless = registry.RegisterTween(MakeTween(target, 0, 1, 10));
  registry.GetTween(endless)->repeatCount = -1;
  auto owner = std::shared_ptr<COwner>(new COwner{&registry, endless});
  auto shortTween = MakeTween(target, 0, 1, 0);
  shortTween->onComplete = [owner] {};
  // From here the lambda's copy is the only reference, so destroying shortTween destroys the
  // owner.
  owner.reset();
  registry.RegisterTween(std::move(shortTween));
  registry.UpdateTweens(1);
  registry.UpdateTweens(2);
  ASSERT_NE(registry.FindTween(endless), nullptr);
  EXPECT_TRUE(registry.FindTween(endless)->IsDone());
  EXPECT_EQ(registry.Count(), 2u);  // the cancelled one and the new one
  registry.UpdateTweens(3);
  // Pass 3 sweeps the cancelled tween and starts the new 1 ms one; pass 4 ends it and removes it
  // in the same pass.
  registry.UpdateTweens(4);
  EXPECT_EQ(registry.Count(), 0u);
}

TEST_F(TweenRegistryTest, TweensOfAGoneTargetAreSweptWithoutWrites) {
  auto layer = std::make_shared<CRecordingTarget>();
  TweenHandle h = registry.RegisterTween(MakeTween(layer, 0, 100, 100));
  registry.GetTween(h)->repeatCount = -1;
  registry.UpdateTweens(1);
  std::weak_ptr<CRecordingTarget> watch = layer;
  layer.reset();
  EXPECT_TRUE(watch.expired());
  // This pass finds the target gone and sweeps the endless tween without writing.
  registry.UpdateTweens(2);
  EXPECT_EQ(registry.Count(), 0u);
}

// A handle keeps running while the registry holds its tween, done or not:
// whoever watches it sees the last value it wrote before it goes.
TEST_F(TweenRegistryTest, AHandleRunsUntilTheUpdatePassThatRemovesIt) {
  TweenHandle cancelled = registry.RegisterTween(MakeTween(target, 0, 10, 100));
  TweenHandle finished = registry.RegisterTween(MakeTween(target, 0, 10, 100));
  registry.UpdateTweens(1000);
  registry.CancelTween(cancelled);
  registry.FinishTween(finished);
  // Both are done but count as running until the next pass sweeps them.
  EXPECT_TRUE(registry.IsTweenRunning(cancelled));
  EXPECT_TRUE(registry.IsTweenRunning(finished));
  registry.UpdateTweens(1010);
  EXPECT_FALSE(registry.IsTweenRunning(cancelled));
  EXPECT_FALSE(registry.IsTweenRunning(finished));
}

TEST_F(TweenRegistryTest, ATweenEndingByItselfRunsThroughItsCompletion) {
  TweenHandle self = 0;
  int runningInCompletion = -1;
  auto tween = MakeTween(target, 0, 10, 10);
  tween->onComplete = [&] { runningInCompletion = registry.IsTweenRunning(self); };
  self = registry.RegisterTween(std::move(tween));
  registry.UpdateTweens(1000);
  registry.UpdateTweens(1010);
  // During its own completion, a tween that ended by itself still counts as running.
  EXPECT_EQ(runningInCompletion, 1);
  EXPECT_FALSE(registry.IsTweenRunning(self));  // removed by the pass it ended in
}

// Registered and cancelled inside a pass: held in the pending list, then in
// the running one, until the pass after.
TEST_F(TweenRegistryTest, APendingTweenCancelledInAPassRunsUntilTheNextPass) {
  TweenHandle late = 0;
  int runningInPass = -1;
  auto first = MakeTween(target, 0, 1, 0);
  first->onComplete = [&] {
    late = registry.RegisterTween(MakeTween(target, 5, 6, 100));
    registry.CancelTween(late);
    runningInPass = registry.IsTweenRunning(late);
  };
  registry.RegisterTween(std::move(first));
  registry.UpdateTweens(1);
  registry.UpdateTweens(2);
  EXPECT_EQ(runningInPass, 1);
  // The pass that registered it has moved it to the running list, where it still counts though
  // cancelled.
  EXPECT_TRUE(registry.IsTweenRunning(late));
  registry.UpdateTweens(3);
  // Pass 3 sweeps it.
  EXPECT_FALSE(registry.IsTweenRunning(late));
  EXPECT_EQ(registry.Count(), 0u);
}

TEST(TweenRegistryInstance, IsOneObject) { EXPECT_EQ(&CTweenRegistry::Instance(), &CTweenRegistry::Instance()); }

}  // namespace
}  // namespace corvane
