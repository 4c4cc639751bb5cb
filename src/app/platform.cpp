/*
 * Opens a window backend by name, falls back to the headless one, and reports each failure on
 * standard error.
 */
#include "app/platform.h"

#include <cstdio>

namespace corvane {

std::unique_ptr<IPlatform> OpenPlatform(const CPlatformRegistry& registry, const std::string& name) {
  std::unique_ptr<IPlatform> platform = registry.Create(name);
  std::string error;
  if (!platform) {
    error = "no such window backend";
  } else if (!platform->Open(error)) {
    // Open returns true on failure, so reaching here means the named backend connected.
    return platform;
  }
  // When headless itself was asked for, there is no retry: its error goes straight to the final
  // message.
  if (name != kHeadlessPlatformName) {
    std::fprintf(stderr, "corvane: cannot open a window with %s (%s); running without a window\n", name.c_str(),
                 error.c_str());
    platform = registry.Create(kHeadlessPlatformName);
    error = platform ? "" : "no such window backend";
    if (platform && !platform->Open(error)) return platform;
  }
  std::fprintf(stderr, "corvane: cannot open the %s window backend either (%s)\n", kHeadlessPlatformName,
               error.c_str());
  return nullptr;
}

}  // namespace corvane
