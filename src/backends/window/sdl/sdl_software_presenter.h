#pragma once
// Shows the software renderer's back buffer in an SDL window: the format-2
// rows are wrapped (not copied) as an ARGB8888 surface and blitted to the
// window's surface.
#include <SDL.h>

#include "render/frame_presenter.h"

namespace corvane {

class CSdlSoftwarePresenter : public IFramePresenter {
 public:
  // SDL backs the window surface with a GL texture unless told otherwise,
  // which loads the GL stack for a renderer that never uses it: ask for the
  // window system's own frame buffer (an environment setting still wins).
  explicit CSdlSoftwarePresenter(SDL_Window* window) : window(window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  void Present(ISurface& backBuffer) override;

 private:
  SDL_Window* window;
};

}  // namespace corvane
