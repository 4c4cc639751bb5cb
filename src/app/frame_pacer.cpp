/*
 * Each Pace reads the clock and sets the frame time and the draw flag. While fast, it only limits
 * drawing to the frame rate. Otherwise it starts or restarts the frame, or sleeps the whole
 * milliseconds that are left and carries the fraction in balance.
 */
#include "app/frame_pacer.h"

namespace corvane {

CFps::CFps(IClock& clock, int32_t framesPerSecond)
    : clock(clock), framesPerSecond(framesPerSecond > 0 ? framesPerSecond : 60) {
  // At 60 frames per second this gives 1024000 / 60 = 17066 units, about 16.67 ms.
  period = 1000 * kUnit / this->framesPerSecond;
}

void CFps::Reset() {
  period = 1000 * kUnit / framesPerSecond;
  started = false;
  frameStart = 0;
  balance = 0;
  behind = false;
  fast = false;
  undrawnFrames = 0;
  drewFast = false;
}

void CFps::Pace() {
  const uint64_t nowMs = clock.Now();
  frameTime = nowMs;
  const int64_t now = static_cast<int64_t>(nowMs) * kUnit;
  if (fast) {
    started = false;
    behind = false;
    // While fast, a frame is drawn at most once per period. A clock earlier than the last draw
    // also draws, so a clock that goes backwards cannot stop drawing.
    const bool due = !drewFast || now - lastFastDraw >= period || now < lastFastDraw;
    draw = due;
    if (due) {
      drewFast = true;
      lastFastDraw = now;
    }
    undrawnFrames = 0;
    return;
  }
  drewFast = false;
  if (!started) {
    started = true;
    frameStart = now;
    behind = false;
  } else {
    const int64_t elapsed = now - frameStart;
    if (elapsed < 0 || elapsed >= kStall) {
      // Reset clears fast, so it is saved and put back.
      const bool keepFast = fast;
      Reset();
      fast = keepFast;
      started = true;
      frameStart = now;
    } else {
      const int64_t remaining = period + balance - elapsed;
      if (remaining < 0) {
        // Late: update without drawing; the frame start stays so that the
        // next frame is measured from the same point.
        balance += period;
        behind = true;
      } else if (remaining < kUnit) {
        frameStart = now;
        balance = remaining;
        behind = false;
      } else {
        clock.SleepMs(static_cast<uint32_t>(remaining / kUnit));
        const uint64_t afterMs = clock.Now();
        const int64_t after = static_cast<int64_t>(afterMs) * kUnit;
        frameTime = afterMs;
        frameStart = after;
        // Oversleeping lowers balance and shortens the next frame. Example: remaining 10240 (10
        // ms) but waking 11 ms later gives balance 10240 - 11264 = -1024.
        balance = remaining - (after - now);
        behind = false;
      }
    }
  }
  // With kMaxUndrawnFrames 3, a run of late frames skips three draws and draws the fourth.
  if (behind && undrawnFrames < kMaxUndrawnFrames) {
    ++undrawnFrames;
    draw = false;
  } else {
    undrawnFrames = 0;
    draw = true;
  }
}

}  // namespace corvane
