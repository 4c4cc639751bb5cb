#include "backends/window/sdl/sdl_input_source.h"

#include "backends/window/sdl/sdl_keymap.h"

namespace corvane {
namespace {

// Virtual-key codes of the mouse buttons and their SDL masks.
Uint32 ButtonMask(int32_t key) {
  switch (key) {
    case 1:
      return SDL_BUTTON_LMASK;
    case 2:
      return SDL_BUTTON_RMASK;
    case 4:
      return SDL_BUTTON_MMASK;
    case 5:
      return SDL_BUTTON_X1MASK;
    case 6:
      return SDL_BUTTON_X2MASK;
    default:
      return 0;
  }
}

}  // namespace

CSdlInputSource::CSdlInputSource(SDL_Window* window) : window(window) {
  for (int32_t key = 0; key < kKeyCodeCount; ++key) scancodes[static_cast<size_t>(key)] = ScancodesForVirtualKey(key);
  // SDL starts with text input on; it is on only while something takes text,
  // so the system's input method does not catch the game's keys.
  SDL_StopTextInput();
}

bool CSdlInputSource::IsKeyDown(int32_t key) {
  if (key < 0 || key >= kKeyCodeCount) return false;
  if (Uint32 mask = ButtonMask(key)) return (SDL_GetMouseState(nullptr, nullptr) & mask) != 0;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (int32_t scancode : scancodes[static_cast<size_t>(key)])
    if (scancode < count && keys[scancode]) return true;
  return false;
}

CPoint CSdlInputSource::GetClientPointer() {
  int x = 0, y = 0;
  if (SDL_GetMouseFocus() == window) {
    SDL_GetMouseState(&x, &y);
    return CPoint(x, y);
  }
  // Outside the window SDL only knows the desktop position.
  int wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_GetWindowPosition(window, &wx, &wy);
  return CPoint(x - wx, y - wy);
}

int32_t CSdlInputSource::GetClientWidth() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return w;
}

int32_t CSdlInputSource::GetClientHeight() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return h;
}

bool CSdlInputSource::IsForeground() { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void CSdlInputSource::SetTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void CSdlInputSource::SetTextInputRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  SDL_Rect rect{x, y, width, height};
  SDL_SetTextInputRect(&rect);
}

void CSdlInputSource::MovePointer(int32_t x, int32_t y) { SDL_WarpMouseInWindow(window, x, y); }

}  // namespace corvane
