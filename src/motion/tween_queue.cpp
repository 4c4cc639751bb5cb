#include "motion/tween_queue.h"

namespace corvane {

void CTweenQueue::Append(std::unique_ptr<ITween> tween) {
  if (tween) tweens.push_back(std::move(tween));
}

bool CTweenQueue::Update(uint64_t now) {
  while (!done && current < tweens.size()) {
    ITween* running = tweens[current].get();
    if (!running->Update(now)) return false;
    // The completion may have cancelled or finished this queue.
    if (done) return true;
    tweens[current].reset();
    ++current;
  }
  done = true;
  return true;
}

void CTweenQueue::Cancel() {
  done = true;
  for (size_t i = current; i < tweens.size(); ++i)
    if (tweens[i]) tweens[i]->Cancel();
}

void CTweenQueue::Finish() {
  if (done) return;
  done = true;
  // By index: a completion may append to or cancel this queue.
  for (size_t i = current; i < tweens.size(); ++i)
    if (tweens[i]) tweens[i]->Finish();
}

}  // namespace corvane
