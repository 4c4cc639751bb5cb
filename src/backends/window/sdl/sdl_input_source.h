#pragma once
// The keyboard and mouse of the SDL main window, polled by the engine's input
// object once per frame. SDL's states follow the events the window pumps.
#include <SDL.h>

#include <array>
#include <vector>

#include "input/input.h"
#include "input/input_source.h"

namespace corvane {

class CSdlInputSource : public IInputSource {
 public:
  // window must outlive the source.
  explicit CSdlInputSource(SDL_Window* window);

  bool IsKeyDown(int32_t key) override;
  CPoint GetClientPointer() override;
  int32_t GetClientWidth() override;
  int32_t GetClientHeight() override;
  bool IsForeground() override;
  // The X server and Windows swap buttons before SDL sees them; SDL offers
  // no way to ask, so buttons are taken as they come.
  bool AreButtonsSwapped() override { return false; }
  void MovePointer(int32_t x, int32_t y) override;
  // SDL_StartTextInput / SDL_StopTextInput, and SDL_SetTextInputRect.
  void SetTextInput(bool on) override;
  void SetTextInputRect(int32_t x, int32_t y, int32_t width, int32_t height) override;

 private:
  SDL_Window* window;
  std::array<std::vector<int32_t>, kKeyCodeCount> scancodes;
};

}  // namespace corvane
