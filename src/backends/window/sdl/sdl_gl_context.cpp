#include "backends/window/sdl/sdl_gl_context.h"

namespace corvane {

void SetSdlGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The frame is drawn offscreen; the window needs no depth or stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::unique_ptr<CSdlGlContext> CSdlGlContext::Create(SDL_Window* window) {
  if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) return nullptr;
  // The context attributes again, in case another window was made since.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return nullptr;
  // Presenting waits for the display like the frame pacer expects; where
  // the driver cannot, the pacer alone keeps the rate.
  SDL_GL_SetSwapInterval(1);
  return std::unique_ptr<CSdlGlContext>(new CSdlGlContext(window, context));
}

CSdlGlContext::~CSdlGlContext() { SDL_GL_DeleteContext(context); }

bool CSdlGlContext::MakeCurrent() { return SDL_GL_MakeCurrent(window, context) != 0; }

void CSdlGlContext::SwapBuffers() { SDL_GL_SwapWindow(window); }

void CSdlGlContext::GetDrawableSize(int32_t& width, int32_t& height) const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  width = w;
  height = h;
}

}  // namespace corvane
