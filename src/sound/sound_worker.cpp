#include "sound/sound_worker.h"

#include <utility>

namespace corvane {

CSoundWorker::~CSoundWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
  }
  wake.notify_all();
  if (thread.joinable()) thread.join();
}

uint64_t CSoundWorker::Post(Job job) {
  uint64_t ticket;
  {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back(std::move(job));
    ticket = ++posted;
    if (!thread.joinable()) thread = std::thread([this] { Run(); });
  }
  wake.notify_one();
  return ticket;
}

bool CSoundWorker::IsDone(uint64_t ticket) {
  std::lock_guard<std::mutex> lock(mutex);
  return done >= ticket;
}

void CSoundWorker::Wait(uint64_t ticket) {
  std::unique_lock<std::mutex> lock(mutex);
  finished.wait(lock, [&] { return done >= ticket; });
}

void CSoundWorker::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex);
  // Not "until nothing is queued": another thread posting all the while
  // would keep that from ever being true.
  const uint64_t target = posted;
  finished.wait(lock, [&] { return done >= target; });
}

void CSoundWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait(lock, [&] { return quitting || !jobs.empty(); });
    // Queued jobs still run when quitting: each owns what it works on, and
    // one left half done could leave a voice waiting for data forever.
    if (jobs.empty()) return;
    Job job = std::move(jobs.front());
    jobs.pop_front();
    lock.unlock();
    job();
    // Whatever the job held goes before it counts as done.
    job = nullptr;
    lock.lock();
    ++done;
    finished.notify_all();
  }
}

}  // namespace corvane
