#pragma once
// A window system backend: its window, its message boxes and its input. The
// program picks one by name at start-up ("sdl", "headless").
#include <memory>
#include <string>
#include <vector>

#include "base/named_factories.h"
#include "app/message_box.h"
#include "app/window.h"
#include "render/frame_presenter.h"
#include "render/gpu_device.h"
#include "input/input_source.h"

namespace corvane {

// The platform a run asks for when neither -window, -headless nor
// system.ini's WINDOW names one.
inline constexpr const char* kDefaultPlatformName = "sdl";
// The platform of -headless runs, and the one to fall back on when a window
// cannot be opened. The backends register it like any other.
inline constexpr const char* kHeadlessPlatformName = "headless";

class IPlatform {
 public:
  virtual ~IPlatform() = default;
  // Connects to the window system. Returns true (with a reason) when there
  // is none to connect to, e.g. no display.
  virtual bool Open(std::string& error) = 0;
  virtual std::unique_ptr<IWindow> CreateMainWindow() = 0;
  virtual std::unique_ptr<IMessageBox> CreateMessageBox() = 0;
  // Keyboard and mouse of the window; null when the platform has none.
  virtual std::unique_ptr<IInputSource> CreateInputSource(IWindow& window) = 0;
  // Shows the software renderer's frames in the window; null when the
  // platform shows nothing (headless).
  virtual std::unique_ptr<IFramePresenter> CreateSoftwarePresenter(IWindow& window) = 0;
  // The GPU device of the window (OpenGL for SDL); null when the platform
  // has none. The device is opened by the GPU renderer's Init.
  virtual std::unique_ptr<IGpuDevice> CreateGpuDevice(IWindow& window) = 0;
  // Whether it is certain, before any window or GPU device is made, that
  // every GPU device here draws on the CPU (a machine whose only OpenGL is
  // Mesa's llvmpipe); deviceName then names it for the log. False when
  // unsure: the device made for the window tells.
  virtual bool GpuDrawsOnCpu(std::string& deviceName) { return false; }
};

class CPlatformRegistry : public CNamedFactories<IPlatform> {};

// Opens the named platform; when that fails or the name is unknown, says so
// on standard error and opens the headless one. Null when the registry has
// no headless platform either.
std::unique_ptr<IPlatform> OpenPlatform(const CPlatformRegistry& registry, const std::string& name);

}  // namespace corvane
