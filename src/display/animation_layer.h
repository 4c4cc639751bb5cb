#pragma once
// A frame animation: shows one of several display objects (usually image
// layers) by the time since Start, and loops at an end marker. Frames are
// keyed by their start time in milliseconds; a null frame is the end marker.
#include <cstdint>
#include <map>
#include <memory>

#include "base/clock.h"
#include "display/display_object_base.h"

namespace corvane {

class CAnimationLayer : public CDisplayObject {
 public:
  using CFrameMap = std::map<int32_t, std::shared_ptr<IDisplayObject>>;

  // The clock must outlive the animation (the engine owns both).
  explicit CAnimationLayer(IClock& clock) : clock(&clock) {}
  CAnimationLayer(const CAnimationLayer&) = default;
  CAnimationLayer& operator=(const CAnimationLayer&) = delete;

  // Size of the frame at time 0 (0 without one); right and bottom likewise,
  // or left and top without a frame at 0.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  int32_t GetRight() const override;
  int32_t GetBottom() const override;

  // With state: the same frames (shared) and the same start time, so the
  // copy made for the back generation stays in step with the front one.
  std::shared_ptr<IDisplayObject> Clone(bool withState) const override;

  // Restarts from now with frame as the only entry, at time 0.
  virtual void Start(std::shared_ptr<IDisplayObject> frame);
  // Stores frame at time (replacing an entry of the same time); null marks
  // the loop end.
  virtual void AddFrame(int32_t time, std::shared_ptr<IDisplayObject> frame);

  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;

  const CFrameMap& GetFrames() const { return frames; }
  uint64_t GetStartTime() const { return start; }

 private:
  const IDisplayObject* FrameAtZero() const;

  IClock* clock;
  CFrameMap frames;
  uint64_t start = 0;
};

}  // namespace corvane
