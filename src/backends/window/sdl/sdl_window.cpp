/*
 * Implements the SDL main window. Create makes a hidden window, measures its frame, places it
 * through PlaceWindowWithFitRetry, shows it, and places it again if showing changed the frame. The
 * fields x, y, clientWidth and clientHeight hold the windowed outer position and client size.
 * Place writes them, SetClientSize updates them only outside full screen, and SetFullScreen saves
 * them on entry and restores them on exit. PumpEvents drains SDL's queue, including injected
 * events, and translates it for IWindowEvents.
 */
#include "backends/window/sdl/sdl_window.h"

#include "backends/window/sdl/sdl_gl_context.h"
#include "backends/window/sdl/sdl_keymap.h"

namespace corvane {
namespace {

// One wheel notch in the units OnWheel receives: 3 notches arrive as 360.
constexpr int32_t kWheelNotch = 120;

// kFixed adds no flag, so the window is neither borderless nor resizable.
Uint32 StyleFlags(EWindowStyle style) {
  switch (style) {
    case EWindowStyle::kPopup:
      return SDL_WINDOW_BORDERLESS;
    case EWindowStyle::kResizable:
      return SDL_WINDOW_RESIZABLE;
    case EWindowStyle::kFixed:
      break;
  }
  return 0;
}

// SDL buttons become virtual-key codes, the same codes the input source maps back to masks.
// Unknown buttons give 0 and are dropped by the pump.
int32_t ButtonCode(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    case SDL_BUTTON_X1:
      return 5;
    case SDL_BUTTON_X2:
      return 6;
    default:
      return 0;
  }
}

}  // namespace

CFrameExtents CSdlWindow::MeasureFrame() const {
  CFrameExtents extents;
  // A popup has no frame, and neither does a missing window; both give zero extents.
  if (!window || style == EWindowStyle::kPopup) return extents;
  int top = 0, left = 0, bottom = 0, right = 0;
  // Unknown until a window manager has framed the window; none under a bare X server.
  if (SDL_GetWindowBordersSize(window.get(), &top, &left, &bottom, &right) != 0) return extents;
  extents.left = left;
  extents.top = top;
  extents.right = right;
  extents.bottom = bottom;
  return extents;
}

void CSdlWindow::Place(const CWindowPlacement& placement) {
  SDL_SetWindowSize(window.get(), placement.clientWidth, placement.clientHeight);
  // SDL positions the client area; the placement is of the outer rectangle.
  SDL_SetWindowPosition(window.get(), placement.x + frame.left, placement.y + frame.top);
  // The stored position is the outer one, as given.
  x = placement.x;
  y = placement.y;
  clientWidth = placement.clientWidth;
  clientHeight = placement.clientHeight;
}

bool CSdlWindow::Create(const CWindowRequest& request) {
  window.reset();
  fullScreen = false;
  style = request.style;
  SDL_DisplayMode mode;
  // Uses only display 0's desktop mode. Failure or a zero size fails Create with true.
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return true;
  desktopWidth = mode.w;
  desktopHeight = mode.h;
  // A non-positive requested size starts the window at desktop size. The fit below decides the
  // final size.
  const int32_t initialWidth = request.clientWidth > 0 ? request.clientWidth : desktopWidth;
  const int32_t initialHeight = request.clientHeight > 0 ? request.clientHeight : desktopHeight;
  // Hidden so it can be measured and placed before it appears.
  const Uint32 flags = SDL_WINDOW_HIDDEN | StyleFlags(style);
  // For the GL renderer, a window that an OpenGL context can be made for;
  // a plain one where the display has no OpenGL (the software renderer
  // then takes over) and whenever no context is wanted.
  if (request.openGl) {
    SetSdlGlAttributes();
    window.reset(SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  initialWidth, initialHeight, flags | SDL_WINDOW_OPENGL));
  }
  // Also reached when the OpenGL window could not be made.
  if (!window)
    window.reset(SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  initialWidth, initialHeight, flags));
  if (!window) return true;
  frame = MeasureFrame();
  auto placement = PlaceWindowWithFitRetry(request.x, request.y, request.clientWidth, request.clientHeight,
                                           desktopWidth, desktopHeight, frame);
  // When no placement fits the desktop, the window is destroyed and Create fails.
  if (!placement) {
    window.reset();
    return true;
  }
  Place(*placement);
  SDL_ShowWindow(window.get());
  // A window manager frames the window only once it is shown: place it again
  // with the real frame, keeping the size when it still fits.
  CFrameExtents shown = MeasureFrame();
  if (!(shown == frame)) {
    frame = shown;
    // If the second fit fails, the first placement stays.
    if (auto again = PlaceWindowWithFitRetry(request.x, request.y, request.clientWidth, request.clientHeight,
                                             desktopWidth, desktopHeight, frame))
      Place(*again);
  }
  // Taken from the client size the last Place stored.
  aspectRatio = static_cast<float>(clientWidth) / static_cast<float>(clientHeight);
  return false;
}

int32_t CSdlWindow::GetClientWidth() const {
  if (!window) return 0;
  int w = 0, h = 0;
  SDL_GetWindowSize(window.get(), &w, &h);
  return w;
}

int32_t CSdlWindow::GetClientHeight() const {
  if (!window) return 0;
  int w = 0, h = 0;
  SDL_GetWindowSize(window.get(), &w, &h);
  return h;
}

void CSdlWindow::SetStyle(EWindowStyle value) {
  style = value;
  // The style is always remembered. Without a window or in full screen it is not applied yet;
  // leaving full screen calls SetStyle to apply it.
  if (!window || fullScreen) return;
  SDL_SetWindowBordered(window.get(), value == EWindowStyle::kPopup ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowResizable(window.get(), value == EWindowStyle::kResizable ? SDL_TRUE : SDL_FALSE);
}

void CSdlWindow::SetClientSize(int32_t width, int32_t height) {
  if (!window || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window.get(), width, height);
  // In full screen the stored size is the windowed one to come back to, so it is left alone.
  if (!fullScreen) {
    clientWidth = width;
    clientHeight = height;
  }
}

void CSdlWindow::SetFullScreen(bool value) {
  if (!window || value == fullScreen) return;
  if (value) {
    // Remember the window as it is, to come back to it.
    int w = 0, h = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    // A maximised window's size is not its windowed one, so the earlier saved placement is kept.
    // Otherwise the client position is turned into the outer one by subtracting the frame.
    if ((SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MAXIMIZED) == 0 && w > 0 && h > 0) {
      int clientX = 0, clientY = 0;
      SDL_GetWindowPosition(window.get(), &clientX, &clientY);
      x = clientX - frame.left;
      y = clientY - frame.top;
      clientWidth = w;
      clientHeight = h;
    }
    // Desktop full screen covers the display without changing its mode.
    SDL_SetWindowFullscreen(window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowAlwaysOnTop(window.get(), SDL_TRUE);
    fullScreen = true;
  } else {
    SDL_SetWindowFullscreen(window.get(), 0);
    SDL_SetWindowAlwaysOnTop(window.get(), SDL_FALSE);
    // Maximising is what brought a resizable window to full screen; coming
    // back maximised would send it there again.
    SDL_RestoreWindow(window.get());
    fullScreen = false;
    // Reapplies borders and resizability, then puts the window back at the saved outer rectangle.
    SetStyle(style);
    Place(CWindowPlacement{x, y, clientWidth, clientHeight});
  }
}

void CSdlWindow::SetTitle(const std::string& utf8Title) {
  if (window) SDL_SetWindowTitle(window.get(), utf8Title.c_str());
}

void CSdlWindow::HandleWindowEvent(const SDL_WindowEvent& event, IWindowEvents& events) {
  // The queue is shared, so events for other SDL windows are ignored.
  if (!window || event.windowID != SDL_GetWindowID(window.get())) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      events.OnCloseRequest();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Size changes while minimised, and non-positive sizes, are not passed on.
      if ((SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MINIMIZED) == 0 && event.data1 > 0 && event.data2 > 0)
        events.OnClientResized(event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      events.OnMaximized();
      break;
    default:
      break;
  }
}

void CSdlWindow::PumpEvents(IWindowEvents& events) {
  SDL_Event event;
  // Drains everything queued, including events pushed by the injection functions.
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      // SDL's quit request is handled the same as the window's close button.
      case SDL_QUIT:
        events.OnCloseRequest();
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window, events);
        break;
      case SDL_KEYDOWN:
        // Auto-repeat would toggle full screen over and over while Alt+Enter is held.
        if (!event.key.repeat)
          events.OnKeyDown(VirtualKeyFromScancode(event.key.keysym.scancode), (event.key.keysym.mod & KMOD_ALT) != 0);
        else
          events.OnKeyRepeat(VirtualKeyFromScancode(event.key.keysym.scancode));
        break;
      case SDL_TEXTINPUT:
        events.OnTextInput(event.text.text);
        break;
      case SDL_TEXTEDITING:
        events.OnTextEditing(event.edit.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (int32_t button = ButtonCode(event.button.button)) events.OnMouseButtonDown(button);
        break;
      case SDL_MOUSEMOTION:
        events.OnMouseMove(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEWHEEL: {
        // Under FLIPPED, SDL reports y inverted. Negating it keeps positive as away from the user,
        // and zero notches are not reported.
        int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches != 0) events.OnWheel(notches * kWheelNotch);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace corvane
