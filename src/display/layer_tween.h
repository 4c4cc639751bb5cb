#pragma once
// What a layer node needs from a tween attached to it: whether it still runs
// (the wait for layers asks), and cancelling or finishing it when the layer
// goes away or a script ends its motion early.
namespace corvane {

class ILayerTween {
 public:
  virtual ~ILayerTween() = default;
  virtual bool IsRunning() const = 0;
  // Stops where it is; the target keeps its current values.
  virtual void Cancel() = 0;
  // Jumps to the end values and completes.
  virtual void Finish() = 0;
};

}  // namespace corvane
