#pragma once
// A native library loaded for one call and unloaded when the object goes.
#include <string>

namespace corvane {

class CNativeLibrary {
 public:
  CNativeLibrary() = default;
  ~CNativeLibrary();
  CNativeLibrary(const CNativeLibrary&) = delete;
  CNativeLibrary& operator=(const CNativeLibrary&) = delete;

  // True on failure, with the loader's reason.
  bool Load(const std::string& path, std::string& error);
  void* Find(const char* name) const;

 private:
  void* library = nullptr;
};

// Calls the export method of the library at path as
//   const char* method(const char* param)
// and hands the returned text to the library's "Delete" export, so that the
// library frees its own memory. result is the text; it stays empty when the
// export is missing, returns null, or the library has no "Delete" (its
// text cannot be given back, so it is not used). The library is unloaded
// before this returns. True when the library cannot be loaded (error then
// says why).
bool CallNativeText(const std::string& path, const std::string& method, const std::string& param,
                    std::string& result, std::string& error);

}  // namespace corvane
