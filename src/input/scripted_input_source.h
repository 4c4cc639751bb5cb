#pragma once
// Input for headless runs, played from an input script (see
// scripted_input.h). Frame 1 is the first update. At each frame, before the
// input object polls:
//   click X Y / rclick X Y  pointer to (X, Y), left / right button down this
//                           frame and up the next
//   move X Y                pointer to (X, Y)
//   down KEY / up KEY       the key goes down / up and stays so
//   key KEY                 down this frame, up the next
//   wheel N                 one notch up (N > 0) or down (N < 0)
//   text T                  T committed by the keyboard or input method
//   compose T               the input method's composition is now T
//   candidates A [B] C      the input method lists candidates, B selected
// Keys that go down (key, down), text, compositions and candidate lists
// also reach the input object's typed-event queue, as a window's key and
// text events do, in the order of the script. Releases due
// in a frame are applied before that frame's presses, so pressing the same
// key in two consecutive frames reads as one long press, as polling a real
// keyboard would.
#include <array>
#include <cstdint>
#include <vector>

#include "input/input.h"
#include "input/input_source.h"
#include "input/scripted_input.h"

namespace corvane {

class CScriptedInputSource : public IInputSource {
 public:
  CScriptedInputSource(std::vector<CInputEvent> events, int32_t clientWidth, int32_t clientHeight);

  // Plays the events of this frame (and any earlier ones not yet played).
  // Wheel notches go straight to the input object, like wheel messages.
  void BeginFrame(uint64_t frame, CInput& input);

  bool IsKeyDown(int32_t key) override;
  CPoint GetClientPointer() override { return pointer; }
  int32_t GetClientWidth() override { return width; }
  int32_t GetClientHeight() override { return height; }
  bool IsForeground() override { return foreground; }
  bool AreButtonsSwapped() override { return buttonsSwapped; }
  void MovePointer(int32_t x, int32_t y) override { pointer = CPoint(x, y); }

  void SetForeground(bool value) { foreground = value; }
  void SetButtonsSwapped(bool value) { buttonsSwapped = value; }
  // Events not yet played.
  size_t Remaining() const { return events.size() - next; }

 private:
  struct CRelease {
    uint64_t frame;
    int32_t key;
  };
  void Press(int32_t key, uint64_t releaseFrame);

  std::vector<CInputEvent> events;
  size_t next = 0;
  std::vector<CRelease> releases;
  std::array<bool, kKeyCodeCount> down{};
  CPoint pointer;
  int32_t width;
  int32_t height;
  bool foreground = true;
  bool buttonsSwapped = false;
};

}  // namespace corvane
