#pragma once
// The program: command line, configuration, the engine and the frame loop.
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace corvane {

struct CScreenshotRequest {
  uint64_t frame = 0;
  std::string file;         // absolute
};

struct CRunOptions {
  std::string gameFolder;   // absolute
  bool headless = false;
  uint64_t frames = 0;      // 0: until the game ends
  std::string inputFile;
  std::vector<CScreenshotRequest> shots;
  std::string dumpVarsFile;
  std::string logFile;
  std::string saveFolder;   // "" = from system.ini
  std::string archive;      // "" = chosen at start-up
  std::string pfsKey;       // hexadecimal; "" = the configured key
  std::string wavFile;      // absolute; "" = no recording of the sound
};

// Reads the runner's options from the parsed command line. Returns true on
// failure with a message.
bool ReadRunOptions(const ArgumentMap& args, const std::string& executablePath, CRunOptions& options,
                    std::string& error);

class CPlatformRegistry;
class CAudioOutputRegistry;
class CVideoDecoderRegistry;

// Runs a game to its end in a window of the registry's default platform (or
// headless), or prints what -h/--help or --version asks for. Returns the
// process exit status. Sound goes to an output of audioOutputs (see
// ChooseAudioOutput); without it, only the device-free ones.
int RunGame(const std::vector<std::string>& arguments, const CPlatformRegistry& platforms);
int RunGame(const std::vector<std::string>& arguments, const CPlatformRegistry& platforms,
            const CAudioOutputRegistry& audioOutputs);
// Full-screen movies play through the first decoder of videoDecoders that
// runs here (see CVideoDecoderRegistry::CreatePreferred); without it, or
// with only "null", every movie ends as soon as it starts.
int RunGame(const std::vector<std::string>& arguments, const CPlatformRegistry& platforms,
            const CAudioOutputRegistry& audioOutputs, const CVideoDecoderRegistry& videoDecoders);

}  // namespace corvane
