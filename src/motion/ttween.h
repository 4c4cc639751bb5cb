#pragma once
// A tween of one numeric property from a start value to an end value, shaped
// by an easing curve, with a delay, repeats or back-and-forth swings and a
// completion callback. The engine instantiates it for int32_t.
//
// A tween never owns what it moves. BindWeak keeps only a weak pointer to
// the target: an endless tween does not keep a deleted layer alive, and a
// target that is gone never receives a write (the tween then ends quietly).
#include <cstdint>
#include <functional>
#include <memory>

#include "motion/easing.h"
#include "motion/tween.h"

namespace corvane {

template <class T>
class TTween : public ITween {
 public:
  using Setter = std::function<void(T)>;

  TTween() = default;
  TTween(double from, double to, int32_t duration, Setter setter)
      : from(from), to(to), duration(duration), setter(std::move(setter)) {}

  // Writes through write(target, value) while the target lives.
  template <class Target, class Write>
  void BindWeak(const std::shared_ptr<Target>& object, Write write) {
    target = object;
    bound = true;
    Target* raw = object.get();
    setter = [raw, write = std::move(write)](T value) { write(*raw, value); };
  }
  // Writes through a plain function (for properties the tween's owner keeps alive).
  void SetSetter(Setter write) {
    setter = std::move(write);
    target.reset();
    bound = false;
  }

  bool Update(uint64_t now) override;
  void Cancel() override { done = true; }
  void Finish() override;
  bool IsDone() const override { return done; }

  bool IsStarted() const { return started; }
  uint64_t BeginTime() const { return beginTime; }
  uint64_t EndTime() const { return endTime; }
  bool IsReversed() const { return reversed; }
  bool IsTargetGone() const { return bound && target.expired(); }

  // ---- set before the first Update ----
  int32_t ease = kEaseLinear;
  CEaseShape shape;
  double from = 0;
  double to = 0;
  int32_t duration = 0;      // ms; negative counts as 0
  int32_t delay = 0;         // ms before the start; negative counts as 0
  int32_t repeatCount = 0;   // further cycles from the start; negative = forever
  int32_t yoyoCount = 0;     // further cycles in reverse; negative = forever
  // Called once, when the tween ends by itself or by Finish (not by Cancel).
  std::function<void()> onComplete;

 private:
  void Write(double value);
  void StartNextCycle();
  void Complete();

  Setter setter;
  std::weak_ptr<void> target;
  bool bound = false;
  // The engine clock never reads 0, but a separate flag keeps "not started"
  // independent of any clock value.
  bool started = false;
  uint64_t beginTime = 0;
  uint64_t endTime = 0;
  bool reversed = false;
  bool done = false;
};

// Converts a curve value for the setter: integers truncate toward zero and
// saturate (overshooting curves over huge ranges must not overflow).
template <class T>
T TweenValueCast(double value);

extern template class TTween<int32_t>;

}  // namespace corvane
