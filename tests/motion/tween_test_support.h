/*
 * Builds TTween<int32_t> objects bound weakly to a CRecordingTarget, so tests can read back each
 * write in order and see that a tween never keeps its target alive.
 */
#pragma once
// A property target for tween tests: records every value written to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "motion/ttween.h"

namespace corvane::testing {

struct CRecordingTarget {
  void Set(int32_t value) { writes.push_back(value); }
  // Gives INT32_MIN when nothing was written, which tests use to show a target stayed untouched.
  int32_t Last() const { return writes.empty() ? INT32_MIN : writes.back(); }
  std::vector<int32_t> writes;
};

inline std::unique_ptr<TTween<int32_t>> MakeTween(const std::shared_ptr<CRecordingTarget>& target, double from,
                                                  double to, int32_t duration, int32_t ease = 0) {
  auto tween = std::make_unique<TTween<int32_t>>();
  tween->from = from;
  tween->to = to;
  tween->duration = duration;
  tween->ease = ease;
  // The setter gets the target by reference and records the value; the binding does not own the
  // target.
  tween->BindWeak(target, [](CRecordingTarget& t, int32_t v) { t.Set(v); });
  return tween;
}

}  // namespace corvane::testing
