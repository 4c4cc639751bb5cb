#include "backends/standard_backends.h"

#ifdef CORVANE_HAVE_SDL_BACKEND
#include "backends/window/sdl/sdl_platform.h"
#endif

namespace corvane {

void RegisterStandardBackends(CPlatformRegistry& platforms) {
#ifdef CORVANE_HAVE_SDL_BACKEND
  RegisterSdlPlatform(platforms);
#else
  (void)platforms;
#endif
}

}  // namespace corvane
