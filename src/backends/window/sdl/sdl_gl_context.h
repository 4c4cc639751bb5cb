#pragma once
// An OpenGL 3.3 core context of an SDL window, for the OpenGL device.
#include <SDL.h>

#include <memory>

#include "backends/gpu/gl/gl_context.h"

namespace corvane {

// Asks for what the OpenGL device needs (a 3.3 core context, a double
// buffered window without depth or stencil). On X11 the window's visual is
// chosen when it is created, so this runs before every OpenGL window.
void SetSdlGlAttributes();

class CSdlGlContext : public IGlContext {
 public:
  // Null when the window has no OpenGL or no 3.3 core context can be made.
  static std::unique_ptr<CSdlGlContext> Create(SDL_Window* window);
  ~CSdlGlContext() override;
  CSdlGlContext(const CSdlGlContext&) = delete;
  CSdlGlContext& operator=(const CSdlGlContext&) = delete;

  bool MakeCurrent() override;
  void SwapBuffers() override;
  void GetDrawableSize(int32_t& width, int32_t& height) const override;

 private:
  CSdlGlContext(SDL_Window* window, SDL_GLContext context) : window(window), context(context) {}

  SDL_Window* window;
  SDL_GLContext context;
};

}  // namespace corvane
