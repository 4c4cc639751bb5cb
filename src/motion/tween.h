#pragma once
// The interface every running motion implements: property tweens, queues of
// them, and the fades and effects of other subsystems.
#include <cstdint>

namespace corvane {

class ITween {
 public:
  virtual ~ITween() = default;
  // Advances to the frame time now (milliseconds). Returns true once the
  // tween has finished, was cancelled or was finished early; the owner then
  // destroys it.
  virtual bool Update(uint64_t now) = 0;
  // Stops at once: the property stays where it is and no completion fires.
  virtual void Cancel() = 0;
  // Jumps to the end: writes the final value and fires the completion.
  virtual void Finish() = 0;
  // Cancel and Finish only mark a tween done, because they may be called
  // from inside its own completion; the owner destroys it on the next pass.
  virtual bool IsDone() const = 0;
};

}  // namespace corvane
