#include <string>
#include <vector>

#include "app/backend_sdl/sdl_platform.h"
#include "app/platform.h"
#include "app/runner.h"

// Entry point: registers the SDL platform and passes the arguments after the program name to
// RunGame, whose result is the exit status.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  corvane::CPlatformRegistry platforms;
  corvane::RegisterSdlPlatform(platforms);
  return corvane::RunGame(arguments, platforms);
}
