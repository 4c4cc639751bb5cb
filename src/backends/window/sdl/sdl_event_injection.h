#pragma once
// Synthesised window-system events for an SDL main window, as if the user
// had acted: for tests and automation, which cannot reach a real keyboard
// or window manager. No SDL types, so callers need no SDL headers. Each
// returns true when the event could not be queued.
#include <cstdint>
#include <string>

#include "app/window_geometry.h"

namespace corvane {

class IWindow;

// The window manager's close (the close button).
bool InjectCloseRequest(IWindow& window);
// The window manager maximised the window.
bool InjectMaximized(IWindow& window);
// A key going down, by virtual-key code, with or without Alt held.
bool InjectKeyDown(IWindow& window, int32_t key, bool alt);
// Wheel notches (positive away from the user).
bool InjectWheel(IWindow& window, int32_t notches);
// Text committed by the keyboard or the input method (UTF-8, shorter than
// 32 bytes), as SDL_TEXTINPUT.
bool InjectTextInput(IWindow& window, const std::string& utf8);
// Whether SDL's text input is on (SDL_IsTextInputActive).
bool IsSdlTextInputActive();

// The window as SDL last heard of it from the window system (client position
// and size), after the events so far have been pumped.
CWindowPlacement ReadNativePlacement(IWindow& window);

}  // namespace corvane
