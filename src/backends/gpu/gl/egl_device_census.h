#pragma once
// Tells, without making an OpenGL context, whether every GPU device the
// system's EGL knows draws on the CPU. A context costs a window a tenth of
// a second and tens of megabytes when its driver is Mesa's llvmpipe; the
// device list costs a few milliseconds. Include without GL headers.
#include <string>

namespace corvane {

// True when EGL lists its devices, there is at least one, and each is
// Mesa's software device (EGL_MESA_device_software) and none a DRM device
// (EGL_EXT_device_drm): then any context would draw on the CPU. deviceName
// gets the name for the log. False when a device has hardware behind it, or
// when EGL cannot tell (no libEGL, no device enumeration): only a context
// then knows.
bool EveryGpuDeviceDrawsOnCpu(std::string& deviceName);

}  // namespace corvane
