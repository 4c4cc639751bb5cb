#pragma once
// A hidden SDL window with an OpenGL device for renderer tests, on SDL's
// offscreen driver (Mesa's software GL works without any display). Tests
// skip when no OpenGL 3.3 context can be made.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "backends/window/sdl/sdl_platform.h"
#include "render/gpu_renderer.h"
#include "render/gpu_surface.h"
#include "support/scoped_environment.h"

namespace corvane::testing {

// The hidden window alone: its platform makes the OpenGL devices.
class CGlWindow {
 public:
  // Empty reason: ready. Otherwise why there is no window.
  std::string Open(int32_t width, int32_t height) {
    driver.emplace("SDL_VIDEODRIVER", "offscreen");
    CPlatformRegistry registry;
    RegisterSdlPlatform(registry);
    platform = registry.Create(kSdlPlatformName);
    std::string error;
    if (!platform || platform->Open(error)) return "SDL offscreen video: " + error;
    window = platform->CreateMainWindow();
    CWindowRequest request;
    request.clientWidth = width;
    request.clientHeight = height;
    request.openGl = true;
    if (window->Create(request)) return "no window";
    return {};
  }

  // Null when no OpenGL 3.3 core context can be made.
  std::unique_ptr<IGpuDevice> CreateDevice() {
    return platform && window ? platform->CreateGpuDevice(*window) : nullptr;
  }

  // Whatever uses a device of this window must be gone before it is.
  ~CGlWindow() {
    if (window) window->Destroy();
    window.reset();
    platform.reset();
    driver.reset();
  }

  std::unique_ptr<IPlatform> platform;
  std::unique_ptr<IWindow> window;

 private:
  std::optional<CScopedEnvironment> driver;
};

class CGlRig {
 public:
  // Empty reason: ready. Otherwise why there is no GL renderer.
  std::string Open(int32_t width, int32_t height) {
    if (std::string reason = glWindow.Open(width, height); !reason.empty()) return reason;
    auto device = glWindow.CreateDevice();
    if (!device) return "no OpenGL 3.3 core context";
    renderer = std::make_shared<CGpuRenderer>(std::move(device));
    if (renderer->Init(width, height)) return "the OpenGL device does not open";
    factory = std::make_unique<CGpuSurfaceFactory>(renderer);
    return {};
  }

  ~CGlRig() {
    factory.reset();
    renderer.reset();
  }

  CGlWindow glWindow;
  std::shared_ptr<CGpuRenderer> renderer;
  std::unique_ptr<CGpuSurfaceFactory> factory;
};

}  // namespace corvane::testing
