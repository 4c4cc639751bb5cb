/*
 * Starts the game: fills the platform, audio output and video decoder registries with the standard
 * backends, installs the network services, then runs with the arguments after the program name.
 */
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/runner.h"
#include "backends/standard_backends.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  corvane::CPlatformRegistry platforms;
  corvane::RegisterStandardBackends(platforms);
  corvane::CAudioOutputRegistry audioOutputs;
  corvane::RegisterStandardAudioOutputs(audioOutputs);
  corvane::CVideoDecoderRegistry videoDecoders;
  corvane::RegisterStandardVideoDecoders(videoDecoders);
  corvane::InstallStandardNetServices();
  return corvane::RunGame(arguments, platforms, audioOutputs, videoDecoders);
}
