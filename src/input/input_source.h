#pragma once
// Where the input object reads the keyboard and mouse from: the desktop's
// window system, or a script in headless runs. Key codes are Windows
// virtual-key codes (scripts name keys by them) and buttons are physical:
// code 1 is the physical left button even when the system swaps buttons.
#include <cstdint>

#include "base/geometry.h"

namespace corvane {

class IInputSource {
 public:
  virtual ~IInputSource() = default;
  // Whether the key or button (0-255) is down right now.
  virtual bool IsKeyDown(int32_t key) = 0;
  // The pointer in client-area pixels (may lie outside the client area).
  virtual CPoint GetClientPointer() = 0;
  virtual int32_t GetClientWidth() = 0;
  virtual int32_t GetClientHeight() = 0;
  // Whether the game's window (or its frame) is the foreground window.
  virtual bool IsForeground() = 0;
  // Whether the user swapped the left and right mouse buttons.
  virtual bool AreButtonsSwapped() = 0;
  // Moves the system pointer to client pixel (x, y).
  virtual void MovePointer(int32_t x, int32_t y) = 0;
  // Text input (the system's input method) on or off: on only while a text
  // field, a dialog's edit box or the in-game input method takes text.
  virtual void SetTextInput(bool on) {}
  // Where the text being typed is, in client pixels, so that the system's
  // candidate window opens beside it.
  virtual void SetTextInputRect(int32_t x, int32_t y, int32_t width, int32_t height) {}
};

}  // namespace corvane
