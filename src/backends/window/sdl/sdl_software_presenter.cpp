/*
 * Shows a finished back buffer of four bytes per pixel in the SDL window. While the buffer is
 * locked, its own pixel memory is wrapped as a temporary SDL surface, blitted onto the window
 * surface and pushed to the screen. The wrapper is freed before the buffer is unlocked.
 */
#include "backends/window/sdl/sdl_software_presenter.h"

#include <limits>
#include <memory>

#include "graphics/surface.h"

namespace corvane {
namespace {

struct CSdlSurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

void CSdlSoftwarePresenter::Present(ISurface& backBuffer) {
  if (!window || backBuffer.GetBytesPerPixel() != 4) return;
  const int32_t width = backBuffer.GetWidth();
  const int32_t height = backBuffer.GetHeight();
  const size_t pitch = backBuffer.GetPitch();
  // SDL takes the pitch as an int, so a larger pitch cannot be described. Empty frames have
  // nothing to show.
  if (width <= 0 || height <= 0 || pitch > static_cast<size_t>(std::numeric_limits<int>::max())) return;
  backBuffer.Lock();
  // The rows are addressed from the first line. When that is null nothing is drawn, but the buffer
  // is still unlocked.
  if (uint8_t* pixels = backBuffer.GetLine(0)) {
    std::unique_ptr<SDL_Surface, CSdlSurfaceDeleter> frame(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, width, height, 32, static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888));
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (frame && screen) {
      // The frame's alpha is no transparency on screen.
      SDL_SetSurfaceBlendMode(frame.get(), SDL_BLENDMODE_NONE);
      // With null rectangles the frame lands at the top-left, clipped to the window surface when
      // the sizes differ.
      SDL_BlitSurface(frame.get(), nullptr, screen, nullptr);
      SDL_UpdateWindowSurface(window);
    }
  }
  backBuffer.Unlock();
}

}  // namespace corvane
