#include "backends/standard_backends.h"

#include "backends/window/headless/headless_platform.h"

#ifdef CORVANE_HAVE_SDL_BACKEND
#include "backends/window/sdl/sdl_platform.h"
#endif

namespace corvane {

void RegisterStandardBackends(CPlatformRegistry& platforms) {
  RegisterHeadlessPlatform(platforms);
#ifdef CORVANE_HAVE_SDL_BACKEND
  RegisterSdlPlatform(platforms);
#endif
}

}  // namespace corvane
