#pragma once
// Tweens that run one after another as one tween: the next starts in the
// same frame the previous one ends (its delay counts from then).
#include <cstddef>
#include <memory>
#include <vector>

#include "motion/tween.h"

namespace corvane {

class CTweenQueue : public ITween {
 public:
  void Append(std::unique_ptr<ITween> tween);
  // Tweens not yet finished (the running one included).
  size_t Remaining() const { return tweens.size() - current; }
  bool Empty() const { return Remaining() == 0; }

  bool Update(uint64_t now) override;
  // Cancels every tween still queued.
  void Cancel() override;
  // Finishes every tween still queued, in order: each writes its end value
  // and fires its completion.
  void Finish() override;
  bool IsDone() const override { return done; }

 private:
  // Entries before current have finished and are already destroyed. Cancel
  // and Finish only mark: they may run inside the completion of the tween
  // that Update is still in, which must stay alive until it returns.
  std::vector<std::unique_ptr<ITween>> tweens;
  size_t current = 0;
  bool done = false;
};

}  // namespace corvane
