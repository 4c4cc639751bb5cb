#pragma once
// Frame pacing: when the next frame starts, which time it reads, and whether
// it is drawn.
#include <cstdint>

#include "base/clock.h"

namespace corvane {

class IFramePacer {
 public:
  virtual ~IFramePacer() = default;
  // Waits until the next frame is due (or not at all) and reads its time.
  virtual void Pace() = 0;
  // The frame time handed to the engine, in milliseconds.
  virtual uint64_t FrameTime() const = 0;
  // Whether this frame is drawn (late frames are updated only).
  virtual bool ShouldDraw() const = 0;
  // While the engine skips, frames run as fast as they can, and are drawn
  // no more often than the frame rate: nobody sees the others, and a
  // present that waits for the display would hold the skip at its rate.
  virtual void SetFast(bool fast) = 0;
};

// Real-time pacer at a fixed rate. Times are kept in 1/1024 ms in 64 bits so
// that they neither overflow nor lose the fraction of a 60 Hz period; only
// whole milliseconds are slept and the remainder is carried in the balance.
class CFps : public IFramePacer {
 public:
  // Units per millisecond.
  static constexpr int64_t kUnit = 1024;
  // A frame this late (or a clock that went backwards) restarts the pacing
  // instead of producing a burst of catch-up frames.
  static constexpr int64_t kStall = 1000 * kUnit;
  // A late frame skips drawing; after this many undrawn frames in a row the
  // next one is drawn anyway, so a machine whose every update overruns the
  // period still shows a moving picture.
  static constexpr int32_t kMaxUndrawnFrames = 3;

  // framesPerSecond 0 means 60.
  CFps(IClock& clock, int32_t framesPerSecond = 60);

  void Pace() override;
  uint64_t FrameTime() const override { return frameTime; }
  bool ShouldDraw() const override { return draw; }
  void SetFast(bool value) override { fast = value; }

  bool IsBehind() const { return behind; }
  bool IsFast() const { return fast; }
  int64_t Period() const { return period; }
  int64_t Balance() const { return balance; }
  // Frame start in units; 0 while no frame has started.
  int64_t FrameStart() const { return started ? frameStart : 0; }
  // Forgets the frame start, the balance and the flags.
  void Reset();

 private:
  IClock& clock;
  int32_t framesPerSecond;
  int64_t period;
  uint64_t frameTime = 0;
  bool started = false;
  int64_t frameStart = 0;
  int64_t balance = 0;
  bool behind = false;
  bool fast = false;
  bool draw = true;
  int32_t undrawnFrames = 0;
  // While skipping: when the last frame was drawn, in units.
  bool drewFast = false;
  int64_t lastFastDraw = 0;
};

// Headless pacing: frame n reads start + floor(n x 1000 / 60) ms from the
// fixed-step clock; nothing sleeps and every frame is drawn, so a run gives
// the same result on any machine.
class CFixedStepPacer : public IFramePacer {
 public:
  explicit CFixedStepPacer(CFixedStepClock& clock) : clock(clock) {}
  void Pace() override {
    clock.NextFrame();
    frameTime = clock.Now();
  }
  uint64_t FrameTime() const override { return frameTime; }
  bool ShouldDraw() const override { return true; }
  void SetFast(bool) override {}

 private:
  CFixedStepClock& clock;
  uint64_t frameTime = 0;
};

}  // namespace corvane
