// Native libraries for callnative: dlopen with every symbol bound at once
// and none made global, so one call's library cannot change another's.
#include <dlfcn.h>

#include "debugging/debug_host_calls.h"

namespace corvane::debughost {

void* LoadLibrary(const std::string& path, std::string& error) {
  dlerror();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    error = reason ? reason : "";
  }
  return library;
}

void* FindExport(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void UnloadLibrary(void* library) {
  if (library) dlclose(library);
}

}  // namespace corvane::debughost
