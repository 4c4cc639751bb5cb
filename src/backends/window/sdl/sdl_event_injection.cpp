/*
 * Builds SDL events by hand and pushes them onto SDL's shared event queue, addressed to the
 * window's SDL id, so the window's own event pump handles them like real input. Each injector
 * takes the SDL_Window from the window's native handle. It returns true when nothing was queued:
 * the handle is null, the input cannot be expressed, or SDL_PushEvent did not return 1.
 * SDL_PushEvent returns 0 when a filter drops the event and a negative value on error. The last
 * two functions only read SDL's state.
 */
#include "backends/window/sdl/sdl_event_injection.h"

#include <SDL.h>

#include "backends/window/sdl/sdl_keymap.h"
#include "app/window.h"

namespace corvane {
namespace {

SDL_Window* HandleOf(IWindow& window) { return static_cast<SDL_Window*>(window.NativeHandle()); }

bool PushWindowEvent(IWindow& window, Uint8 kind) {
  SDL_Window* handle = HandleOf(window);
  // A window with no SDL window behind it, because it was never created or has been destroyed,
  // counts as a failure to queue.
  if (!handle) return true;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(handle);
  event.window.event = kind;
  return SDL_PushEvent(&event) != 1;
}

}  // namespace

bool InjectCloseRequest(IWindow& window) { return PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE); }

bool InjectMaximized(IWindow& window) { return PushWindowEvent(window, SDL_WINDOWEVENT_MAXIMIZED); }

bool InjectKeyDown(IWindow& window, int32_t key, bool alt) {
  SDL_Window* handle = HandleOf(window);
  std::vector<int32_t> scancodes = ScancodesForVirtualKey(key);
  // A key with no scancode in the keymap cannot be sent. When several scancodes read as the key,
  // as with left and right modifiers, the first one in the list is used.
  if (!handle || scancodes.empty()) return true;
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(handle);
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancodes.front());
  // The key symbol comes from the scancode under the current layout, as SDL fills it for a real
  // press.
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
  return SDL_PushEvent(&event) != 1;
}

bool InjectWheel(IWindow& window, int32_t notches) {
  SDL_Window* handle = HandleOf(window);
  if (!handle) return true;
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = SDL_GetWindowID(handle);
  // With NORMAL direction the pump passes y through unchanged before scaling it to its notch unit.
  event.wheel.y = notches;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return SDL_PushEvent(&event) != 1;
}

bool InjectTextInput(IWindow& window, const std::string& utf8) {
  SDL_Window* handle = HandleOf(window);
  if (!handle) return true;
  SDL_Event event{};
  // The text field is a fixed array that must also hold the terminating zero. Text as long as the
  // field or longer is therefore refused, not truncated: 32 bytes into a 32-byte field leave no
  // room for the zero.
  if (utf8.size() >= sizeof event.text.text) return true;
  event.type = SDL_TEXTINPUT;
  event.text.windowID = SDL_GetWindowID(handle);
  SDL_memcpy(event.text.text, utf8.data(), utf8.size());
  event.text.text[utf8.size()] = '\0';
  return SDL_PushEvent(&event) != 1;
}

bool IsSdlTextInputActive() { return SDL_IsTextInputActive() == SDL_TRUE; }

}  // namespace corvane

namespace corvane {

// Comes back as a default placement when there is no SDL window.
CWindowPlacement ReadNativePlacement(IWindow& window) {
  CWindowPlacement placement;
  SDL_Window* handle = HandleOf(window);
  if (!handle) return placement;
  SDL_GetWindowPosition(handle, &placement.x, &placement.y);
  SDL_GetWindowSize(handle, &placement.clientWidth, &placement.clientHeight);
  return placement;
}

}  // namespace corvane
