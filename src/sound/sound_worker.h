#pragma once
// The one thread that reads and decodes sound for the players, so that
// starting or refilling a stream never holds up a frame. Jobs run one at a
// time in the order they were posted; the frame thread hands them over and
// later looks whether they are done, by the ticket Post returned.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace corvane {

class CSoundWorker {
 public:
  using Job = std::function<void()>;

  CSoundWorker() = default;
  // Runs the jobs still queued, then ends the thread.
  ~CSoundWorker();
  CSoundWorker(const CSoundWorker&) = delete;
  CSoundWorker& operator=(const CSoundWorker&) = delete;

  // Queues job; the thread starts with the first one. The ticket is never 0.
  uint64_t Post(Job job);
  // Whether the job of ticket (and every one before it) has run.
  bool IsDone(uint64_t ticket);
  void Wait(uint64_t ticket);
  // Until every job posted so far has run.
  void WaitIdle();

 private:
  void Run();

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finished;
  std::deque<Job> jobs;
  uint64_t posted = 0;
  uint64_t done = 0;
  bool quitting = false;
  std::thread thread;
};

}  // namespace corvane
