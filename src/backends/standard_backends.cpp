/*
 * Fills the platform, audio output and video decoder registries with the backends this build was
 * compiled with, and installs the system network services. The headless platform and the
 * device-free audio outputs go in every build; the others are added only under their build flags.
 */
#include "backends/standard_backends.h"

#include <cstdlib>

#include "backends/net/openssl/system_net_services.h"
#include "backends/window/headless/headless_platform.h"

#ifdef CORVANE_HAVE_SDL_BACKEND
#include "backends/window/sdl/sdl_platform.h"
#endif
#ifdef CORVANE_HAVE_SDL_AUDIO_BACKEND
#include "backends/audio/sdl/sdl_audio_output.h"
#endif
#ifdef CORVANE_HAVE_GSTREAMER_BACKEND
#include "backends/video/gstreamer/gstreamer_video_decoder.h"
#endif

namespace corvane {

void RegisterStandardBackends(CPlatformRegistry& platforms) {
  RegisterHeadlessPlatform(platforms);
#ifdef CORVANE_HAVE_SDL_BACKEND
  RegisterSdlPlatform(platforms);
#endif
}

void RegisterStandardAudioOutputs(CAudioOutputRegistry& outputs) {
  RegisterDeviceFreeAudioOutputs(outputs);
#ifdef CORVANE_HAVE_SDL_AUDIO_BACKEND
  RegisterSdlAudioOutput(outputs);
#endif
}

void RegisterStandardVideoDecoders(CVideoDecoderRegistry& decoders) {
#ifdef CORVANE_HAVE_GSTREAMER_BACKEND
  RegisterGstreamerVideoDecoder(decoders);
#else
  (void)decoders;
#endif
}

void InstallStandardNetServices() {
  const char* extraCa = std::getenv("CORVANE_TEST_CA_FILE");
  // An unset variable is passed on as an empty path rather than a null pointer.
  DefaultNetServices() = MakeSystemNetServices(extraCa ? extraCa : "");
}

}  // namespace corvane
