#include "motion/ttween.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace corvane {

template <class T>
T TweenValueCast(double value) {
  if constexpr (std::is_integral_v<T>) {
    if (std::isnan(value)) return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= low) return std::numeric_limits<T>::min();
    if (value >= high) return std::numeric_limits<T>::max();
    return static_cast<T>(value);  // truncates toward zero
  } else {
    return static_cast<T>(value);
  }
}

template <class T>
void TTween<T>::Write(double value) {
  if (bound) {
    std::shared_ptr<void> alive = target.lock();  // held for the write
    if (!alive) return;
    setter(TweenValueCast<T>(value));
  } else if (setter) {
    setter(TweenValueCast<T>(value));
  }
}

template <class T>
void TTween<T>::StartNextCycle() {
  uint64_t span = endTime - beginTime;
  beginTime = endTime;
  endTime += span;
}

template <class T>
void TTween<T>::Complete() {
  // Moved out first: the callback may replace it, and it must run only once.
  std::function<void()> callback = std::move(onComplete);
  onComplete = nullptr;
  if (callback) callback();
}

template <class T>
bool TTween<T>::Update(uint64_t now) {
  if (done) return true;
  if (IsTargetGone()) {
    done = true;
    return true;
  }
  if (!started) {
    started = true;
    beginTime = now + static_cast<uint64_t>(delay > 0 ? delay : 0);
    endTime = beginTime + static_cast<uint64_t>(duration > 0 ? duration : 0);
  }
  // A cycle ends when its time is up, not when the value first equals the
  // end value: bounce and elastic curves touch it in mid-cycle.
  bool cycleEnded = false;
  double value;
  if (now <= beginTime) {
    value = from;
  } else if (now < endTime) {
    value = Ease(ease, static_cast<double>(now - beginTime), from, to - from,
                 static_cast<double>(endTime - beginTime), shape);
  } else {
    value = to;
    cycleEnded = true;
  }
  Write(value);
  if (!cycleEnded) return false;

  if (repeatCount != 0) {
    StartNextCycle();
    if (repeatCount > 0) --repeatCount;
    return false;
  }
  if (yoyoCount == 0) {
    done = true;
    Complete();
    return true;
  }
  std::swap(from, to);
  StartNextCycle();
  reversed = !reversed;
  if (yoyoCount > 0) --yoyoCount;
  return false;
}

template <class T>
void TTween<T>::Finish() {
  if (done) return;
  // An odd number of swings still to go ends where the current cycle began.
  Write(yoyoCount > 0 && yoyoCount % 2 == 1 ? from : to);
  done = true;
  Complete();
}

template int32_t TweenValueCast<int32_t>(double);
template class TTween<int32_t>;

}  // namespace corvane
