/*
 * Wraps the debughost loader calls: CNativeLibrary holds one handle and unloads it when destroyed,
 * and CallNativeText loads a library, calls one text export and copies its answer.
 */
#include "debugging/native_library.h"

#include "debugging/debug_host_calls.h"

namespace corvane {

CNativeLibrary::~CNativeLibrary() { debughost::UnloadLibrary(library); }

bool CNativeLibrary::Load(const std::string& path, std::string& error) {
  // A second Load first unloads the library loaded before it.
  debughost::UnloadLibrary(library);
  library = debughost::LoadLibrary(path, error);
  return library == nullptr;
}

void* CNativeLibrary::Find(const char* name) const { return debughost::FindExport(library, name); }

bool CallNativeText(const std::string& path, const std::string& method, const std::string& param,
                    std::string& result, std::string& error) {
  result.clear();
  CNativeLibrary library;
  if (library.Load(path, error)) return true;
  using Function = const char* (*)(const char*);
  using Deleter = void (*)(const char*);
  auto function = reinterpret_cast<Function>(library.Find(method.c_str()));
  if (!function) return false;
  const char* text = function(param.c_str());
  if (!text) return false;
  // Copied before release, because the text belongs to the library and Delete may free it.
  std::string copy = text;
  if (auto release = reinterpret_cast<Deleter>(library.Find("Delete"))) {
    release(text);
    result = std::move(copy);
  }
  return false;
}

}  // namespace corvane
