#pragma once
// The engine's one clock: 64-bit milliseconds, monotonic, never 0 (0 means
// "no wake-up time" to the interpreter). Injectable so that headless runs and
// tests step it deterministically.
#include <cstdint>
#include <ctime>
#include <memory>

namespace corvane {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint64_t Now() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  // Seconds since the epoch: seeds the random numbers when the engine is made.
  virtual int64_t CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }
};

// Real time from CLOCK_MONOTONIC, shifted so that the first reading is 1.
class CMonotonicClock : public IClock {
 public:
  CMonotonicClock();
  uint64_t Now() override;
  void SleepMs(uint32_t ms) override;

 private:
  uint64_t origin = 0;
};

// Frame n reads start + floor(n * 1000 / 60). Sleeping does nothing.
class CFixedStepClock : public IClock {
 public:
  explicit CFixedStepClock(uint64_t start = 1) : start(start) {}
  uint64_t Now() override { return start + frame * 1000 / 60; }
  void SleepMs(uint32_t) override {}
  // A stepped run is repeatable only when its random numbers are too.
  int64_t CalendarSeconds() override { return calendarSeconds; }
  void SetCalendarSeconds(int64_t seconds) { calendarSeconds = seconds; }
  void SetFrame(uint64_t n) { frame = n; }
  void NextFrame() { ++frame; }
  uint64_t Frame() const { return frame; }

 private:
  uint64_t start;
  uint64_t frame = 0;
  int64_t calendarSeconds = 0;
};

}  // namespace corvane
