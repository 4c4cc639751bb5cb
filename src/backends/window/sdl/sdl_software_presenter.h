#pragma once
// Shows the software renderer's back buffer in an SDL window: the format-2
// rows are wrapped (not copied) as an ARGB8888 surface and blitted to the
// window's surface.
#include <SDL.h>

#include "render/frame_presenter.h"

namespace corvane {

class CSdlSoftwarePresenter : public IFramePresenter {
 public:
  explicit CSdlSoftwarePresenter(SDL_Window* window) : window(window) {}
  void Present(ISurface& backBuffer) override;

 private:
  SDL_Window* window;
};

}  // namespace corvane
