#pragma once
// Puts every platform backend this build has into the registry by name.
#include "app/platform.h"
#include "engine/video_decoder.h"
#include "sound/audio_output_registry.h"

namespace corvane {

void RegisterStandardBackends(CPlatformRegistry& platforms);
// Puts every audio output this build has into the registry by name: "null"
// and "virtual" always, "sdl" when built with SDL.
void RegisterStandardAudioOutputs(CAudioOutputRegistry& outputs);
// Puts every full-screen movie decoder this build has into the registry
// ("null" is always there; "gstreamer" when built with GStreamer).
void RegisterStandardVideoDecoders(CVideoDecoderRegistry& decoders);
// Installs the system's sockets, TLS and name lookup for the HTTP tags. The
// environment variable CORVANE_TEST_CA_FILE adds a PEM file of trusted
// roots to the system's: the tests' own CA, never a way round the check.
void InstallStandardNetServices();

}  // namespace corvane
