#pragma once
// The main window as the engine sees it, whatever window system is behind
// it. A backend turns its native events into the calls of IWindowEvents.
#include <cstdint>
#include <string>

#include "app/window_geometry.h"
#include "app/window_style.h"

namespace corvane {

// What the window reports while its events are pumped.
class IWindowEvents {
 public:
  virtual ~IWindowEvents() = default;
  // The close button, the window manager's close, or Alt+F4.
  virtual void OnCloseRequest() = 0;
  // The client area has a new size (not sent for minimising).
  virtual void OnClientResized(int32_t width, int32_t height) = 0;
  // The user maximised the window.
  virtual void OnMaximized() = 0;
  // A key went down; key is a Windows virtual-key code (0 when it has none),
  // alt tells whether Alt was held.
  virtual void OnKeyDown(int32_t key, bool alt) = 0;
  // A mouse button went down: 1 left, 2 right, 4 middle.
  virtual void OnMouseButtonDown(int32_t button) = 0;
  // The pointer moved, in client pixels.
  virtual void OnMouseMove(int32_t x, int32_t y) = 0;
  // The wheel turned: +120 per notch away from the user, -120 towards.
  virtual void OnWheel(int32_t delta) = 0;
  // A held key repeated (virtual-key code).
  virtual void OnKeyRepeat(int32_t key) {}
  // Text committed while text input is on (UTF-8).
  virtual void OnTextInput(const std::string& utf8) {}
  // The input method's composition changed (UTF-8; empty when it ended).
  virtual void OnTextEditing(const std::string& utf8) {}
};

struct CWindowRequest {
  int32_t x = kCentredPosition;
  int32_t y = kCentredPosition;
  // Both 0: as large as the desktop.
  int32_t clientWidth = 800;
  int32_t clientHeight = 600;
  std::string title;  // UTF-8
  EWindowStyle style = EWindowStyle::kFixed;
  // Whether an OpenGL context will be made for the window. Only the GL
  // renderer needs one; a window made for OpenGL loads the whole GL stack
  // even when nothing draws with it.
  bool openGl = false;
};

class IWindow {
 public:
  virtual ~IWindow() = default;
  // Creates and shows the window with the requested client size; when it
  // does not fit the desktop with its frame, with the largest size of the
  // same aspect ratio that does. Returns true on failure.
  virtual bool Create(const CWindowRequest& request) = 0;
  virtual void Destroy() = 0;

  // Outer position (0, 0 in full screen).
  virtual int32_t GetX() const = 0;
  virtual int32_t GetY() const = 0;
  virtual int32_t GetClientWidth() const = 0;
  virtual int32_t GetClientHeight() const = 0;
  // Client width / height as created.
  virtual float GetAspectRatio() const = 0;
  virtual int32_t GetDesktopWidth() const = 0;
  virtual int32_t GetDesktopHeight() const = 0;
  virtual CFrameExtents GetFrameExtents() const = 0;
  virtual EWindowStyle GetStyle() const = 0;

  // Changes the style in place (the software renderer removes the sizing border).
  virtual void SetStyle(EWindowStyle style) = 0;
  // Sets the client size without moving the window (fixed-aspect correction).
  virtual void SetClientSize(int32_t width, int32_t height) = 0;
  // Borderless over the whole desktop, without changing the display mode;
  // leaving restores the style, position and client size from before.
  virtual void SetFullScreen(bool fullScreen) = 0;
  virtual bool IsFullScreen() const = 0;
  virtual void SetTitle(const std::string& utf8Title) = 0;

  // Delivers every waiting event; returns at once when there is none.
  virtual void PumpEvents(IWindowEvents& events) = 0;

  // The window system's handle for renderers of the same backend (an
  // SDL_Window* for the SDL backend, null for the headless window).
  virtual void* NativeHandle() const = 0;
  // The backend's name: "sdl" or "headless".
  virtual const char* BackendName() const = 0;
};

}  // namespace corvane
