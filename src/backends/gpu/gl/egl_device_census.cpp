#include "backends/gpu/gl/egl_device_census.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <memory>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

// The name the log gives the device; EGL has no renderer string without a
// display and a context.
constexpr const char* kSoftwareDeviceName = "Mesa software device (EGL_MESA_device_software)";

// Whether the space-separated list holds token exactly (a name may begin
// another: EGL_EXT_device_drm and EGL_EXT_device_drm_render_node).
bool HasToken(const char* list, std::string_view token) {
  if (!list) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    if (rest.substr(0, space) == token) return true;
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return false;
}

struct CLibraryClose {
  void operator()(void* library) const { dlclose(library); }
};

}  // namespace

bool EveryGpuDeviceDrawsOnCpu(std::string& deviceName) {
  // Loaded for the question only and closed again, so a software window
  // keeps none of it.
  std::unique_ptr<void, CLibraryClose> library(dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL));
  if (!library) return false;
  auto getProcAddress =
      reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(library.get(), "eglGetProcAddress"));
  auto queryString = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(dlsym(library.get(), "eglQueryString"));
  if (!getProcAddress || !queryString) return false;
  const char* client = queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasToken(client, "EGL_EXT_device_enumeration") || !HasToken(client, "EGL_EXT_device_query")) return false;
  auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(getProcAddress("eglQueryDevicesEXT"));
  auto queryDeviceString =
      reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(getProcAddress("eglQueryDeviceStringEXT"));
  if (!queryDevices || !queryDeviceString) return false;
  EGLint count = 0;
  if (!queryDevices(0, nullptr, &count) || count <= 0 || count > 64) return false;
  std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
  if (!queryDevices(count, devices.data(), &count) || count <= 0) return false;
  devices.resize(static_cast<size_t>(count));
  for (EGLDeviceEXT device : devices) {
    const char* extensions = queryDeviceString(device, EGL_EXTENSIONS);
    if (HasToken(extensions, "EGL_EXT_device_drm") || !HasToken(extensions, "EGL_MESA_device_software"))
      return false;
  }
  deviceName = kSoftwareDeviceName;
  return true;
}

}  // namespace corvane
