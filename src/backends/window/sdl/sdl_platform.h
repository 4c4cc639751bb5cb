#pragma once
// The SDL window system backend: its public face carries no SDL types, so
// the program and the tests can register and drive it without SDL headers.
#include "app/platform.h"

namespace corvane {

inline constexpr const char* kSdlPlatformName = "sdl";

// Adds the "sdl" platform to the registry.
void RegisterSdlPlatform(CPlatformRegistry& registry);

}  // namespace corvane
