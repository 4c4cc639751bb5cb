/*
 * Tests the background sound worker, using a gate that holds its first job. Posted jobs run in
 * order on one thread that is not the test's. Each Post returns a nonzero ticket that IsDone and
 * Wait answer for. Destroying the worker still runs the jobs queued just before it.
 */
#include "sound/sound_worker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// A door jobs wait at until the test opens it.
class CGate {
 public:
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate guards against spurious wakeups, and it lets Pass return at once when Open ran
    // before it.
    opened.wait(lock, [&] { return open; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    opened.notify_all();
  }

 private:
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
};

TEST(SoundWorker, JobsRunInOrderOffTheCallingThreadAndTicketsTellWhenTheyHave) {
  CGate gate;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  uint64_t first;
  uint64_t last = 0;
  {
    CSoundWorker worker;
    first = worker.Post([&] {
      gate.Pass();
      order.push_back(0);
      threads.push_back(std::this_thread::get_id());
    });
    EXPECT_NE(first, 0u);
    for (int i = 1; i < 5; ++i)
      last = worker.Post([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    // The first job is held at the gate and the others queue behind it on the one thread, so none
    // can finish before Open.
    EXPECT_FALSE(worker.IsDone(first)) << "held at the gate";
    EXPECT_FALSE(worker.IsDone(last));
    gate.Open();
    worker.Wait(first);
    EXPECT_TRUE(worker.IsDone(first));
    worker.WaitIdle();
    EXPECT_TRUE(worker.IsDone(last));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(threads.size(), 5u);
    for (const auto& id : threads) {
      EXPECT_NE(id, std::this_thread::get_id());
      EXPECT_EQ(id, threads[0]) << "one thread";
    }
    // Jobs queued when the worker goes still run.
    for (int i = 5; i < 8; ++i) worker.Post([&, i] { order.push_back(i); });
  }
  EXPECT_EQ(order.size(), 8u);
  EXPECT_EQ(order.back(), 7);
}

TEST(SoundWorker, AWorkerWithNothingPostedIsIdleAndEndsAtOnce) {
  CSoundWorker worker;
  worker.WaitIdle();
  // Ticket 0, which Post did not return here, counts as done on an idle worker.
  EXPECT_TRUE(worker.IsDone(0));
}

}  // namespace
}  // namespace corvane
