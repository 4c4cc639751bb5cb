/*
 * Implements the SDL platform that the registry builds by name. Open brings up SDL's video
 * subsystem and rejects setups with no visible display. The platform then hands out the main
 * window, message boxes, input sources, software presenters and OpenGL devices. Factories taking
 * an IWindow accept only windows whose backend name matches the SDL platform and return null
 * otherwise, because only those native handles are SDL_Window pointers. The destructor shuts video
 * down only if Open succeeded.
 */
#include "backends/window/sdl/sdl_platform.h"

#include <SDL.h>

#include <cstdio>

#include "backends/window/sdl/sdl_gl_context.h"
#include "backends/window/sdl/sdl_input_source.h"
#include "backends/window/sdl/sdl_software_presenter.h"
#include "backends/window/sdl/sdl_window.h"
#include "backends/gpu/gl/egl_device_census.h"
#include "backends/gpu/gl/gl_device.h"

namespace corvane {
namespace {

class CSdlMessageBox : public IMessageBox {
 public:
  void Show(const std::string& caption, const std::string& text, EMessageBoxKind kind, IWindow* owner) override {
    Uint32 flags = kind == EMessageBoxKind::kError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // The box gets a parent only when the owner is an SDL window. Any other owner's handle is no
    // SDL_Window, so such a box is shown unparented.
    SDL_Window* parent = owner && std::string(owner->BackendName()) == kSdlPlatformName
                             ? static_cast<SDL_Window*>(owner->NativeHandle())
                             : nullptr;
    // If SDL cannot show the box, the same message goes to the standard-error box so it still
    // comes out.
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), parent) != 0)
      CStandardErrorMessageBox().Show(caption, text, kind, owner);
  }
};

class CSdlPlatform : public IPlatform {
 public:
  ~CSdlPlatform() override {
    // Balances the single successful SDL_InitSubSystem in Open. A platform whose Open failed or
    // never ran has nothing to quit.
    if (open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(std::string& error) override {
    // Returns false for success and true with error filled on failure. A second Open on an open
    // platform succeeds without initialising SDL again.
    if (open) return false;
    // SIGTERM and SIGINT go through the program's own handler and destroy path.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return true;
    }
    // Without any display SDL settles on a driver that shows nothing; that
    // counts as no display unless it was asked for (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    // An offscreen or dummy driver chosen on purpose through SDL_VIDEODRIVER, for example by
    // tests, is accepted. One SDL settled on by itself is not. On failure the subsystem is quit
    // again and open stays false, so the destructor will not quit it twice.
    if (SDL_GetNumVideoDisplays() < 1 || (invisible && !SDL_getenv("SDL_VIDEODRIVER"))) {
      error = "no display";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return true;
    }
    open = true;
    return false;
  }

  std::unique_ptr<IWindow> CreateMainWindow() override { return std::make_unique<CSdlWindow>(); }
  std::unique_ptr<IMessageBox> CreateMessageBox() override { return std::make_unique<CSdlMessageBox>(); }
  std::unique_ptr<IInputSource> CreateInputSource(IWindow& window) override {
    SDL_Window* handle = SdlHandle(window);
    if (!handle) return nullptr;
    return std::make_unique<CSdlInputSource>(handle);
  }
  std::unique_ptr<IFramePresenter> CreateSoftwarePresenter(IWindow& window) override {
    SDL_Window* handle = SdlHandle(window);
    if (!handle) return nullptr;
    return std::make_unique<CSdlSoftwarePresenter>(handle);
  }
  // Null when the window cannot have an OpenGL 3.3 core context.
  std::unique_ptr<IGpuDevice> CreateGpuDevice(IWindow& window) override {
    auto context = CSdlGlContext::Create(SdlHandle(window));
    if (!context) return nullptr;
    return std::make_unique<CGlDevice>(std::move(context));
  }
  // Answered by EveryGpuDeviceDrawsOnCpu, which is also handed deviceName.
  bool GpuDrawsOnCpu(std::string& deviceName) override { return EveryGpuDeviceDrawsOnCpu(deviceName); }

 private:
  // The SDL window behind window; null for another backend's window.
  static SDL_Window* SdlHandle(IWindow& window) {
    // Compares string contents, not pointers, because CSdlWindow's own literal and
    // kSdlPlatformName need not share an address.
    if (std::string(window.BackendName()) != kSdlPlatformName) return nullptr;
    return static_cast<SDL_Window*>(window.NativeHandle());
  }

  bool open = false;
};

}  // namespace

void RegisterSdlPlatform(CPlatformRegistry& registry) {
  // Each call of the factory makes a fresh platform that still has to be opened.
  registry.Register(kSdlPlatformName, [] { return std::make_unique<CSdlPlatform>(); });
}

}  // namespace corvane
